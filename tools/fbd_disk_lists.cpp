// The records' diskettes found through one open-addressed table of the figures' diskettes,
// keyed by box and disk as they lie side by side in a record (11 bytes).
#include "tools/fbd_disk_lists.h"

#include <cstddef>
#include <cstring>

namespace {

struct DISK_KEY {
  uint64_t a, b;
  bool operator==(const DISK_KEY&) const = default;
};

// Box (6) and disk (5) as two words, from fields that lie one after the other.
DISK_KEY disk_key(const char* box_then_disk) {
  DISK_KEY k{0, 0};
  std::memcpy(&k.a, box_then_disk, 8);
  std::memcpy(&k.b, box_then_disk + 8, 3);
  return k;
}

struct DISK_TABLE {
  std::vector<DISK_KEY> keys;
  std::vector<int> ids; // -1 for a free cell

  explicit DISK_TABLE(size_t n) {
    size_t cells = 64;
    while (cells < 2 * n) cells *= 2;
    keys.assign(cells, DISK_KEY{0, 0});
    ids.assign(cells, -1);
  }
  size_t cell(const DISK_KEY& k) const {
    uint64_t h = (k.a * 0x9E3779B97F4A7C15ull) ^ (k.b * 0xC2B2AE3D27D4EB4Full);
    size_t at = static_cast<size_t>(h >> 20) & (ids.size() - 1);
    while (ids[at] >= 0 && !(keys[at] == k)) at = (at + 1) & (ids.size() - 1);
    return at;
  }
  void put(const DISK_KEY& k, int id) {
    size_t at = cell(k);
    keys[at] = k;
    ids[at] = id;
  }
  int find(const DISK_KEY& k) const { return ids[cell(k)]; }
};

} // namespace

void disk_lists(const SITE& site, const CATALOG_FIGURES& f, DISK_LISTS* out) {
  static_assert(offsetof(SITE_REC, disk) == offsetof(SITE_REC, box) + 6);
  static_assert(offsetof(DISK_FIGURES, disk) == offsetof(DISK_FIGURES, box) + 6);
  DISK_TABLE table(f.disks.size());
  out->box_of_disk.assign(f.disks.size(), -1);
  for (size_t b = 0; b < f.boxes.size(); b++) {
    size_t first = 0, end = 0;
    box_disks(f, f.boxes[b].box, &first, &end);
    for (size_t d = first; d < end; d++) out->box_of_disk[d] = static_cast<int>(b);
  }
  for (size_t d = 0; d < f.disks.size(); d++)
    table.put(disk_key(f.disks[d].box), static_cast<int>(d));
  out->disk_of.assign(site.recs.size(), -1);
  out->box_of.assign(site.recs.size(), -1);
  out->parts.assign(f.disks.size(), {});
  out->recs.assign(f.disks.size(), {});
  for (size_t k = 0; k < site.parts.size(); k++) {
    const SITE_PART& p = site.parts[k];
    for (long i = p.first; i < p.first + p.count; i++) {
      const SITE_REC& r = site.recs[static_cast<size_t>(i)];
      if (is_part(r)) continue;
      int d = table.find(disk_key(reinterpret_cast<const char*>(&r) + offsetof(SITE_REC, box)));
      if (d < 0) continue; // not in the figures: the catalog changed between the two reads
      auto at = static_cast<size_t>(d);
      out->disk_of[static_cast<size_t>(i)] = d;
      out->box_of[static_cast<size_t>(i)] = out->box_of_disk[at];
      if (out->parts[at].empty() || out->parts[at].back() != static_cast<int>(k))
        out->parts[at].push_back(static_cast<int>(k));
      out->recs[at].push_back(i);
    }
  }
}
