// The figures of the boxes and diskettes in one pass over the stored records. Records of a part
// written in one go lie together and nearly always share their diskette, so the diskette and
// part of the record before are kept at hand and the tables are only asked when they change.
#include "catalog/box_figures.h"
#include "catalog/catalog_handle.h"
#include "catalog/disk_identity.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

struct PASS {
  std::unordered_map<std::string, size_t> at; // box and disk (11 bytes) to its place in disks
  std::vector<DISK_FIGURES> disks;
  std::unordered_map<std::string, size_t> box_at; // box (6 bytes) to its number
  std::vector<size_t> box_of;                     // each diskette's box number
  std::vector<long> box_parts;                    // the different parts of each box
  long all_parts = 0;
  // Hashes of a path with the diskette's number, with the box's, and alone.
  std::unordered_set<uint64_t> disk_paths, box_paths, paths;
  std::vector<DISK_ID> ids;
  size_t last = SIZE_MAX; // the diskette of the record before
  char last_key[11];
  uint64_t last_path = 0; // hash of the path of the record before, with its diskette
};

size_t disk_at(PASS& p, const char* key) {
  if (p.last != SIZE_MAX && std::memcmp(key, p.last_key, 11) == 0) return p.last;
  auto [it, fresh] = p.at.try_emplace(std::string(key, 11), p.disks.size());
  if (fresh) {
    DISK_FIGURES d{};
    std::memcpy(d.box, key, 6);
    std::memcpy(d.disk, key + 6, 5);
    std::memset(d.part, ' ', sizeof d.part);
    d.size = d.free = -1;
    p.disks.push_back(d);
    auto [b, new_box] = p.box_at.try_emplace(std::string(key, 6), p.box_parts.size());
    if (new_box) p.box_parts.push_back(0);
    p.box_of.push_back(b->second);
  }
  std::memcpy(p.last_key, key, 11);
  p.last_path = 0;
  return p.last = it->second;
}

void take(PASS& p, const FILE_ZAP& r) {
  if (r.deleted == '*') return;
  if (reserved_path(r.path)) {
    DISK_ID id;
    if (identity_of(r, &id)) p.ids.push_back(id);
    return;
  }
  if (r.attr == ATTR_PART) return;
  char key[11];
  std::memcpy(key, r.box, 6);
  std::memcpy(key + 6, r.disk, 5);
  size_t i = disk_at(p, key);
  DISK_FIGURES& d = p.disks[i];
  if (d.files == 0) std::memcpy(d.part, r.path, sizeof d.part);
  d.files++;
  d.bytes += r.size;
  uint16_t date = r.date.w;
  if (date != 0 && (d.first_date == 0 || date < d.first_date)) d.first_date = date;
  if (date > d.last_date) d.last_date = date;
  uint64_t path = XXH3_64bits(r.path, sizeof r.path);
  if (path == p.last_path) return;
  p.last_path = path;
  constexpr uint64_t mult = 0x9E3779B97F4A7C15ull;
  if (!p.disk_paths.insert(path ^ (i + 1) * mult).second) return;
  d.parts++;
  size_t b = p.box_of[i];
  if (!p.box_paths.insert(path ^ ~((b + 1) * mult)).second) return;
  p.box_parts[b]++;
  p.all_parts += p.paths.insert(path).second;
}

void take_run(void* ctx, const unsigned char* stored, long n) {
  PASS& p = *static_cast<PASS*>(ctx);
  FILE_ZAP r;
  for (long k = 0; k < n; k++) {
    decrypt_record(reinterpret_cast<unsigned char*>(&r), stored + k * REC_LEN);
    take(p, r);
  }
}

void widen(uint16_t* first, uint16_t* last, uint16_t f, uint16_t l) {
  if (f != 0 && (*first == 0 || f < *first)) *first = f;
  if (l > *last) *last = l;
}

// The identities kept, each given to its diskette (one with no files listed all the same).
void give_identities(PASS& p) {
  for (const DISK_ID& id : p.ids) {
    char key[11];
    std::memcpy(key, id.box, 6);
    std::memcpy(key + 6, id.disk, 5);
    DISK_FIGURES& d = p.disks[disk_at(p, key)];
    if (d.identities++ > 0) continue;
    d.has_serial = id.has_serial;
    d.serial = id.serial;
    d.size = id.size;
    d.free = id.free;
  }
}

// The boxes from the sorted diskettes, with the parts counted in the pass.
void add_up(const PASS& p, CATALOG_FIGURES* out) {
  out->boxes.clear();
  out->total = BOX_FIGURES{};
  std::memset(out->total.box, ' ', 6);
  for (const DISK_FIGURES& d : out->disks) {
    if (out->boxes.empty() || std::memcmp(out->boxes.back().box, d.box, 6) != 0) {
      BOX_FIGURES b{};
      std::memcpy(b.box, d.box, 6);
      b.parts = p.box_parts[p.box_at.at(std::string(d.box, 6))];
      out->boxes.push_back(b);
    }
    BOX_FIGURES& b = out->boxes.back();
    b.disks++;
    b.files += d.files;
    b.bytes += d.bytes;
    widen(&b.first_date, &b.last_date, d.first_date, d.last_date);
    out->total.disks++;
    out->total.files += d.files;
    out->total.bytes += d.bytes;
    widen(&out->total.first_date, &out->total.last_date, d.first_date, d.last_date);
  }
  out->total.parts = p.all_parts;
}

} // namespace

int catalog_figures(int fcn, CATALOG_FIGURES* out) {
  CAT_FILE* f = cat_file(fcn);
  if (!f) return 0;
  PASS p;
  int whole = pass_records(f, take_run, &p);
  give_identities(p);
  std::sort(p.disks.begin(), p.disks.end(), [](const DISK_FIGURES& a, const DISK_FIGURES& b) {
    int c = std::memcmp(a.box, b.box, 6);
    return c != 0 ? c < 0 : std::memcmp(a.disk, b.disk, 5) < 0;
  });
  out->disks = std::move(p.disks);
  add_up(p, out);
  return whole;
}

void box_disks(const CATALOG_FIGURES& f, const char* box, size_t* first, size_t* end) {
  auto lo = std::lower_bound(
      f.disks.begin(), f.disks.end(), box,
      [](const DISK_FIGURES& d, const char* b) { return std::memcmp(d.box, b, 6) < 0; });
  auto hi = lo;
  while (hi != f.disks.end() && std::memcmp(hi->box, box, 6) == 0) ++hi;
  *first = static_cast<size_t>(lo - f.disks.begin());
  *end = static_cast<size_t>(hi - f.disks.begin());
}
