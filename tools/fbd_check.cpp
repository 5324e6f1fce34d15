// The structural check of a catalog. Texts are compared as the catalog compares them (up to
// their first blank); the root always exists. Faults are listed in UTF-8 on standard output.
#include "tools/fbd_check.h"
#include "catalog/catalog_file.h"
#include "platform/cp866.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

std::string text(const char* f, int width) {
  std::string s(f, static_cast<size_t>(width));
  return s.substr(0, s.find(' '));
}

struct PLACES {
  std::map<std::string, long> parts;                 // full path of each part, and its slot
  std::set<std::string> backlinks;                   // paths holding a ".." record
  std::map<std::string, std::pair<long, long>> used; // path -> first slot, record count
};

void note(PLACES* p, const FILE_ZAP& r, long slot) {
  std::string path = text(r.path, 79), name = text(r.name, 8);
  if (name == "..")
    p->backlinks.insert(path);
  else if (r.attr == ATTR_PART && name[0] != '.')
    p->parts.emplace(path + "\\" + name, slot);
  if (path.empty()) return;
  auto [it, fresh] = p->used.emplace(path, std::make_pair(slot, 0L));
  it->second.second++;
}

int fault(const std::string& what) {
  std::printf("%s\n", cp866_text_to_utf8(what).c_str());
  return 1;
}

} // namespace

int check_catalog(int fd, const char* name) {
  int faults = 0;
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size % 175 != 0)
    faults += fault("torn tail: " + std::to_string(st.st_size % 175) + " bytes after record " +
                    std::to_string(st.st_size / 175));
  PLACES places;
  CAT_SCAN s;
  scan_open(&s, fd);
  FILE_ZAP r;
  long slot = 0, live = 0;
  for (; scan_next(&s, &r); slot++)
    if (r.deleted != '*') note(&places, r, slot), live++;
  bool failed = s.failed;
  scan_close(&s);
  if (failed) {
    std::fprintf(stderr, "tavorn-fbd: %s: read error\n", name);
    return -1;
  }
  for (const auto& [path, at] : places.parts)
    if (!places.backlinks.count(path))
      faults += fault("part " + path + " (record " + std::to_string(at) + ") has no \"..\" record");
  for (const auto& [path, first] : places.used)
    if (!places.parts.count(path))
      faults += fault(std::to_string(first.second) + " records in " + path +
                      ", a part that does not exist (first at record " +
                      std::to_string(first.first) + ")");
  if (faults == 0) std::printf("%s: %ld records, %ld live, no faults\n", name, slot, live);
  return faults;
}
