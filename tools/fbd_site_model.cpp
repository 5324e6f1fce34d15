// Reading the catalog for the site and the report: one scan into memory, the parts gathered
// from the records' paths and from the part records, then sorted into the Find list's order.
#include "tools/fbd_site_model.h"
#include "catalog/archive_path.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"
#include "tools/fbd_threads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// A path character's rank: the end first, then the backslash of a deeper level, then the rest
// in code page order, so that a part's sub-parts follow it (\GAMES, \GAMES\OLD, \GAMES2).
int path_rank(unsigned char c) {
  return c == '\\' ? 1 : c + 2;
}

bool path_before(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; i++)
    if (a[i] != b[i])
      return path_rank(static_cast<unsigned char>(a[i])) <
             path_rank(static_cast<unsigned char>(b[i]));
  return a.size() < b.size();
}

struct PART_NAMES {
  std::unordered_map<std::string, int> id;
  std::vector<std::string> paths;

  int of(const std::string& path) {
    auto [it, fresh] = id.try_emplace(path, static_cast<int>(paths.size()));
    if (fresh) paths.push_back(path);
    return it->second;
  }
  int find(const std::string& path) const {
    auto it = id.find(path);
    return it == id.end() ? -1 : it->second;
  }
};

bool back_link(const FILE_ZAP& rec) {
  return rec.name[0] == '.';
}

// The program's own records, the diskettes' identities, and their part at the root.
bool program_own(const FILE_ZAP& r) {
  if (r.path[0] == ' ')
    return r.attr == ATTR_PART && std::memcmp(r.name, IDENTITY_PART, sizeof r.name) == 0;
  return reserved_path(r.path);
}

SITE_REC site_rec(const FILE_ZAP& r) {
  SITE_REC s;
  std::memcpy(s.name, r.name, sizeof s.name);
  std::memcpy(s.ext, r.ext, sizeof s.ext);
  s.attr = r.attr;
  s.date = r.date;
  s.size = r.size;
  std::memcpy(s.box, r.box, sizeof s.box);
  std::memcpy(s.disk, r.disk, sizeof s.disk);
  std::memcpy(s.info, r.info, sizeof s.info);
  return s;
}

// The live records, each with its part found by its path; a run of records of one part costs
// one compare.
void read_records(int fd, SITE* site, std::vector<SITE_REC>* all, std::vector<int>* part,
                  PART_NAMES* names) {
  all->reserve(static_cast<size_t>(catalog_slots(fd)));
  part->reserve(all->capacity());
  CAT_SCAN s;
  scan_open(&s, fd);
  FILE_ZAP rec;
  char last[sizeof rec.path];
  int last_id = -1;
  while (scan_next(&s, &rec)) {
    if (rec.deleted == '*' || back_link(rec) || program_own(rec)) continue;
    if (last_id < 0 || std::memcmp(rec.path, last, sizeof last) != 0) {
      std::memcpy(last, rec.path, sizeof last);
      last_id = names->of(field_text(rec.path, sizeof rec.path));
    }
    all->push_back(site_rec(rec));
    part->push_back(last_id);
  }
  site->read_failed = s.failed;
  scan_close(&s);
}

// The part of every part record, and every part's parents up to the root.
void complete_parts(const std::vector<SITE_REC>& recs, const std::vector<int>& part,
                    PART_NAMES* names) {
  names->of("");
  for (size_t i = 0; i < recs.size(); i++)
    if (is_part(recs[i]))
      names->of(names->paths[static_cast<size_t>(part[i])] + "\\" +
                field_text(recs[i].name, sizeof recs[i].name));
  for (size_t k = 0; k < names->paths.size(); k++) {
    std::string path = names->paths[k];
    size_t cut = path.rfind('\\');
    if (cut != std::string::npos && cut > 0) names->of(path.substr(0, cut));
  }
}

// A record's place in its part's order as two words: the name's eight bytes, then the
// extension and the record's place in the file, so that equal names keep the file's order.
struct SORT_KEY {
  uint64_t name, rest;
  bool operator<(const SORT_KEY& o) const { return name != o.name ? name < o.name : rest < o.rest; }
};

SORT_KEY sort_key(const SITE_REC& r, size_t i) {
  uint64_t n = 0, e = 0;
  for (int k = 0; k < 8; k++) n = n << 8 | static_cast<unsigned char>(r.name[k]);
  for (int k = 0; k < 3; k++) e = e << 8 | static_cast<unsigned char>(r.ext[k]);
  return {n, e << 32 | i};
}

} // namespace

std::vector<char> archive_parts(const SITE& site) {
  std::vector<char> inside(site.parts.size(), 0);
  for (size_t k = 0; k < site.parts.size(); k++) {
    const SITE_PART& p = site.parts[k];
    if (p.parent >= 0 && inside[static_cast<size_t>(p.parent)]) inside[k] = 1;
    for (size_t i = 0; i < p.links.size(); i++) {
      int to = p.links[i];
      if (to >= 0 && !is_part(site.recs[static_cast<size_t>(p.first) + i]))
        inside[static_cast<size_t>(to)] = 1;
    }
  }
  return inside;
}

std::string field_text(const char* field, int width) {
  int n = width;
  while (n > 0 && field[n - 1] == ' ') n--;
  return std::string(field, static_cast<size_t>(n));
}

std::string record_file_name(const SITE_REC& rec) {
  std::string name = field_text(rec.name, sizeof rec.name);
  std::string ext = field_text(rec.ext, sizeof rec.ext);
  return ext.empty() ? name : name + "." + ext;
}

void site_read(int fd, SITE* site) {
  std::vector<SITE_REC> all;
  std::vector<int> part;
  PART_NAMES names;
  read_records(fd, site, &all, &part, &names);
  complete_parts(all, part, &names);

  std::vector<int> order(names.paths.size());
  for (size_t k = 0; k < order.size(); k++) order[k] = static_cast<int>(k);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return path_before(names.paths[a], names.paths[b]); });
  std::vector<int> id_of(order.size());
  site->parts.assign(order.size(), SITE_PART{});
  for (size_t k = 0; k < order.size(); k++) {
    id_of[static_cast<size_t>(order[k])] = static_cast<int>(k);
    site->parts[k].path = names.paths[static_cast<size_t>(order[k])];
  }
  for (size_t k = 0; k < site->parts.size(); k++) {
    SITE_PART& p = site->parts[k];
    size_t cut = p.path.rfind('\\');
    p.parent = p.path.empty() ? -1 : cut == 0 ? 0 : id_of[names.find(p.path.substr(0, cut))];
    if (p.parent >= 0)
      site->parts[static_cast<size_t>(p.parent)].subs.push_back(static_cast<int>(k));
  }

  // Records gathered part by part (a counting sort of their keys), sorted by name within each
  // part, then copied into that order once.
  std::vector<long> start(site->parts.size() + 1, 0);
  for (int& p : part) p = id_of[static_cast<size_t>(p)];
  for (int p : part) start[static_cast<size_t>(p) + 1]++;
  for (size_t k = 0; k < site->parts.size(); k++) {
    site->parts[k].first = start[k];
    site->parts[k].count = start[k + 1];
    start[k + 1] += start[k];
  }
  std::vector<SORT_KEY> keys(all.size());
  for (size_t i = 0; i < all.size(); i++)
    keys[static_cast<size_t>(start[static_cast<size_t>(part[i])]++)] = sort_key(all[i], i);
  part = std::vector<int>();
  site->recs.resize(all.size());
  in_threads(tool_threads(), static_cast<long>(site->parts.size()), [&](int, long from, long to) {
    for (long k = from; k < to; k++) {
      const SITE_PART& p = site->parts[static_cast<size_t>(k)];
      auto b = keys.begin() + p.first;
      std::sort(b, b + p.count);
      for (long i = p.first; i < p.first + p.count; i++)
        site->recs[static_cast<size_t>(i)] = all[keys[static_cast<size_t>(i)].rest & 0xffffffffu];
    }
  });
  all = std::vector<SITE_REC>();
  for (SITE_PART& p : site->parts) {
    p.links.assign(p.subs.empty() ? 0 : static_cast<size_t>(p.count), -1);
    for (long i = 0; i < p.count && !p.subs.empty(); i++) {
      const SITE_REC& r = site->recs[static_cast<size_t>(p.first + i)];
      // A part's own place, or the place of an archive's members (its NAME.EXT in capitals).
      char level[12];
      int n = archive_level(r.name, r.ext, level);
      std::string inner = p.path + "\\" +
                          (is_part(r) ? field_text(r.name, sizeof r.name)
                                      : std::string(level, static_cast<size_t>(n)));
      int k = names.find(inner);
      if (k >= 0) p.links[static_cast<size_t>(i)] = id_of[static_cast<size_t>(k)];
    }
  }
}
