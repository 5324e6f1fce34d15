// tavorn-fbd dups: the files kept on more than one diskette, largest wasted bytes first. A group
// is a line naming the file, its size and date, its copies, diskettes and wasted bytes, then a
// line for each copy: where it lies and on which box and disk. UTF-8 text.
#include "base/cp866.h"
#include "catalog/catalog_file.h"
#include "catalog/duplicates.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_stats.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string text(const char* f, int width) {
  std::string s(f, static_cast<size_t>(width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return cp866_text_to_utf8(s);
}

std::string file_name(const FILE_ZAP& r) {
  std::string n = text(r.name, 8), e = text(r.ext, 3);
  return e.empty() ? n : n + "." + e;
}

std::string where(const FILE_ZAP& r) {
  std::string path = text(r.path, 79);
  return "S:" + path + "\\" + file_name(r);
}

} // namespace

int fbd_dups(const char* base) {
  std::string file = catalog_to_read(base);
  if (file.empty()) return 2;
  int fd = open_for_reading(file, OPEN_SCAN_ONLY);
  if (fd < 0) return 2;
  std::vector<DUP_GROUP> groups;
  bool whole = catalog_duplicates(fd, &groups) != 0;
  closef(fd);
  if (!whole) {
    std::fprintf(stderr, "tavorn-fbd: %s: read error\n", file.c_str());
    return 2;
  }
  long long wasted = 0;
  for (const DUP_GROUP& g : groups) {
    const FILE_ZAP& r = g.copies[0].rec;
    wasted += g.wasted;
    std::printf("%s  %ld bytes  %04d-%02d-%02d  %zu copies on %d diskettes, %lld bytes wasted\n",
                file_name(r).c_str(), static_cast<long>(r.size), r.date.x.yer + 1980, r.date.x.mon,
                r.date.x.day, g.copies.size(), g.disks, g.wasted);
    for (const DUP_COPY& c : g.copies)
      std::printf("  %s  %s %s\n", where(c.rec).c_str(), text(c.rec.box, 6).c_str(),
                  text(c.rec.disk, 5).c_str());
  }
  std::printf("%zu %s kept more than once, %lld bytes wasted\n", groups.size(),
              groups.size() == 1 ? "file" : "files", wasted);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "tavorn-fbd: standard output: %s\n", std::strerror(errno));
    return 2;
  }
  return groups.empty() ? 1 : 0;
}
