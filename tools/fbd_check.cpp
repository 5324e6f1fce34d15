// The check of a catalog in one scan. Texts are compared as the catalog compares them (up to
// their first blank); the root always exists. Faults are listed in UTF-8 on standard output.
#include "tools/fbd_check.h"
#include "base/cp866.h"
#include "catalog/archive_path.h"
#include "catalog/catalog_file.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_faults.h"
#include "tools/fbd_output.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t NAMED_AT_MOST = 10; // records named in one line, the rest counted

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

struct CHECK {
  int fd;
  OUT_BUF out;
  long faults = 0;
  PLACES places;
  KEY_TABLE keys;
  std::map<long, std::vector<long>> repeats; // first slot of a key -> later slots with it
};

void fault(CHECK* c, const std::string& what) {
  std::string line = what + "\n";
  out_text(&c->out, line.c_str());
  c->faults++;
}

bool read_record(int fd, long slot, FILE_ZAP* rec) {
  if (pread(fd, rec, 175, static_cast<off_t>(slot) * 175) != 175) return false;
  decrypt(reinterpret_cast<char*>(rec), 175);
  return true;
}

void check_record(CHECK* c, const FILE_ZAP& r, long slot) {
  note(&c->places, r, slot);
  std::string why = record_fault(r);
  if (!why.empty()) fault(c, "record " + std::to_string(slot) + ": " + why);
  long first = key_first(&c->keys, key_hash64(r), static_cast<uint32_t>(slot), [&](long s) {
    FILE_ZAP other;
    return read_record(c->fd, s, &other) && same_key(other, r);
  });
  if (first >= 0) c->repeats[first].push_back(slot);
}

// The paths that no part makes which an item's members may fill: those whose last level is the
// NAME.EXT of a live item in the path before it (an archive's members), found in a second scan
// made only when such paths are there.
std::set<std::string> archive_places(const PLACES& p, int fd) {
  std::set<std::string> wanted, found;
  for (const auto& [path, first] : p.used)
    if (!p.parts.count(path)) wanted.insert(path);
  if (wanted.empty()) return found;
  CAT_SCAN s;
  scan_open(&s, fd);
  FILE_ZAP r;
  while (scan_next(&s, &r)) {
    if (r.deleted == '*' || r.attr == ATTR_PART) continue;
    char level[12];
    int n = archive_level(r.name, r.ext, level);
    std::string place = text(r.path, 79) + "\\" + std::string(level, static_cast<size_t>(n));
    if (wanted.count(place)) found.insert(place);
  }
  scan_close(&s);
  return found;
}

void report_structure(CHECK* c) {
  const PLACES& p = c->places;
  for (const auto& [path, at] : p.parts)
    if (!p.backlinks.count(path))
      fault(c, "part " + cp866_text_to_utf8(path) + " (record " + std::to_string(at) +
                   ") has no \"..\" record");
  std::set<std::string> archives = archive_places(p, c->fd);
  for (const auto& [path, first] : p.used)
    if (!p.parts.count(path) && !archives.count(path))
      fault(c, std::to_string(first.second) + " records in " + cp866_text_to_utf8(path) +
                   ", a part that does not exist (first at record " + std::to_string(first.first) +
                   ")");
}

void report_repeats(CHECK* c) {
  for (const auto& [first, later] : c->repeats) {
    FILE_ZAP r;
    std::string key = read_record(c->fd, first, &r) ? key_text(r) : "?";
    std::string list = "records " + std::to_string(first);
    size_t named = std::min(later.size(), NAMED_AT_MOST - 1);
    for (size_t k = 0; k < named; k++)
      list += (k + 1 == later.size() ? " and " : ", ") + std::to_string(later[k]);
    if (named < later.size()) list += " and " + std::to_string(later.size() - named) + " more";
    fault(c, list + " have the same path, name and extension " + key + "; only record " +
                 std::to_string(first) + " is ever found");
  }
}

// The faults found, or -1 after a read error.
long check_all(CHECK* c, const char* name) {
  struct stat st;
  if (fstat(c->fd, &st) == 0 && st.st_size % 175 != 0)
    fault(c, "torn tail: " + std::to_string(st.st_size % 175) + " bytes after record " +
                 std::to_string(st.st_size / 175));
  CAT_SCAN s;
  scan_open(&s, c->fd);
  FILE_ZAP r;
  long slot = 0, live = 0;
  for (; scan_next(&s, &r); slot++)
    if (r.deleted != '*') check_record(c, r, slot), live++;
  bool failed = s.failed;
  scan_close(&s);
  if (failed) {
    std::fprintf(stderr, "tavorn-fbd: %s: read error\n", name);
    return -1;
  }
  report_structure(c);
  report_repeats(c);
  if (c->faults == 0)
    out_text(&c->out, (std::string(name) + ": " + std::to_string(slot) + " records, " +
                       std::to_string(live) + " live, no faults\n")
                          .c_str());
  return c->faults;
}

} // namespace

int check_catalog(const char* file) {
  CHECK c;
  c.fd = open_for_reading(file, OPEN_SCAN_ONLY);
  if (c.fd < 0) return 1;
  out_open(&c.out, 1);
  long faults = check_all(&c, file);
  key_free(&c.keys);
  closef(c.fd);
  if (!out_close(&c.out)) {
    std::fprintf(stderr, "tavorn-fbd: standard output: %s\n", std::strerror(c.out.err));
    return 1;
  }
  return faults == 0 ? 0 : 1;
}
