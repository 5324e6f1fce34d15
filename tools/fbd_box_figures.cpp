// Counting files and bytes per box and per diskette in one pass over the site's records.
#include "tools/fbd_box_figures.h"

#include <cstddef>
#include <cstring>
#include <map>

// Marks go forward in a single pass: a part takes its parent's mark, and a record that is not a
// part marks the part its link leads to. A mark therefore reaches nested parts only if the parent
// comes earlier in site.parts than its children.
std::vector<char> archive_parts(const SITE& site) {
  std::vector<char> inside(site.parts.size(), 0);
  for (size_t k = 0; k < site.parts.size(); k++) {
    const SITE_PART& p = site.parts[k];
    if (p.parent >= 0 && inside[static_cast<size_t>(p.parent)]) inside[k] = 1;
    for (long i = 0; i < static_cast<long>(p.links.size()); i++) {
      // links runs parallel to the part's records: entry i belongs to record p.first + i, and a
      // negative value leads nowhere.
      int to = p.links[static_cast<size_t>(i)];
      if (to >= 0 && !is_part(site.recs[static_cast<size_t>(p.first + i)]))
        inside[static_cast<size_t>(to)] = 1;
    }
  }
  return inside;
}

namespace {

// Box and disk, side by side in a record, as two words; a table of them open-addressed.
struct DISK_KEY {
  uint64_t a, b;
  bool operator==(const DISK_KEY&) const = default;
};

DISK_KEY disk_key(const SITE_REC& r) {
  // The zeros matter: only 3 of b's 8 bytes are filled below, and the comparison and the hash both
  // read the whole word.
  DISK_KEY k{0, 0};
  const char* at = reinterpret_cast<const char*>(&r) + offsetof(SITE_REC, box);
  static_assert(offsetof(SITE_REC, disk) == offsetof(SITE_REC, box) + 6);
  // The 11 bytes split as 8 and 3, so a holds the box's 6 and the disk's first 2, and b the disk's
  // last 3.
  std::memcpy(&k.a, at, 8);
  std::memcpy(&k.b, at + 8, 3);
  return k;
}

struct DISK_TABLE {
  std::vector<DISK_KEY> keys;
  std::vector<int> ids; // -1 for a free cell
  int used = 0;

  // The number of cells must stay a power of two, since cell() wraps with a mask.
  DISK_TABLE() : keys(1024), ids(1024, -1) {}
  // Gives the cell holding k, or the free cell where k belongs. The probe ends because of() keeps
  // at least half of the cells free.
  size_t cell(const DISK_KEY& k) const {
    uint64_t h = (k.a * 0x9E3779B97F4A7C15ull) ^ (k.b * 0xC2B2AE3D27D4EB4Full);
    // A bit of a product depends only on key bits at or below it, so the lowest 20, which see the
    // least of the key, are dropped.
    size_t at = static_cast<size_t>(h >> 20) & (ids.size() - 1);
    while (ids[at] >= 0 && !(keys[at] == k)) at = (at + 1) & (ids.size() - 1);
    return at;
  }
  // The id of a key, a new one (next_id) when it is not there yet.
  int of(const DISK_KEY& k, int next_id) {
    size_t at = cell(k);
    if (ids[at] >= 0) return ids[at];
    keys[at] = k;
    ids[at] = next_id;
    // With 1024 cells the 513th key makes 1026 > 1024 and doubles the table to 2048.
    if (++used * 2 > static_cast<int>(ids.size())) grow();
    return next_id;
  }
  void grow() {
    std::vector<DISK_KEY> old_keys = std::move(keys);
    std::vector<int> old_ids = std::move(ids);
    keys.assign(old_keys.size() * 2, DISK_KEY{0, 0});
    ids.assign(old_ids.size() * 2, -1);
    for (size_t i = 0; i < old_ids.size(); i++)
      if (old_ids[i] >= 0) {
        // The mask has changed with the size, so each key is placed anew; used stays as it was.
        size_t at = cell(old_keys[i]);
        keys[at] = old_keys[i];
        ids[at] = old_ids[i];
      }
  }
};

} // namespace

std::vector<BOX_FIGURES> box_figures(const SITE& site, std::vector<int>* box_of) {
  std::vector<char> inside = archive_parts(site);
  DISK_TABLE table;
  std::vector<DISK_FIGURES> disks;
  std::vector<const SITE_REC*> first_of; // a record of each diskette, for its names
  std::vector<int> disk_of(site.recs.size(), -1);
  for (size_t k = 0; k < site.parts.size(); k++) {
    if (inside[k]) continue;
    const SITE_PART& p = site.parts[k];
    for (long i = p.first; i < p.first + p.count; i++) {
      const SITE_REC& r = site.recs[static_cast<size_t>(i)];
      if (is_part(r)) continue;
      int id = table.of(disk_key(r), static_cast<int>(disks.size()));
      // An id equal to the count of diskettes is the one just offered, so this key is new and its
      // entry must be pushed now to keep ids and places in disks equal.
      if (id == static_cast<int>(disks.size())) {
        disks.push_back(DISK_FIGURES{field_text(r.disk, sizeof r.disk), 0, 0, {}, {}});
        first_of.push_back(&r);
      }
      DISK_FIGURES& d = disks[static_cast<size_t>(id)];
      d.files++;
      // Comparing with the last part alone avoids duplicates, because all records of part k are
      // visited before the next part's.
      d.bytes += r.size;
      if (d.parts.empty() || d.parts.back() != static_cast<int>(k))
        d.parts.push_back(static_cast<int>(k));
      d.recs.push_back(i);
      disk_of[static_cast<size_t>(i)] = id;
    }
  }
  // Boxes by name, and each box's diskettes by name.
  std::map<std::string, std::map<std::string, int>> names;
  for (size_t d = 0; d < disks.size(); d++)
    names[field_text(first_of[d]->box, sizeof first_of[d]->box)][disks[d].disk] =
        static_cast<int>(d);
  std::vector<BOX_FIGURES> out;
  std::vector<int> box_of_disk(disks.size());
  for (auto& [name, inner] : names) {
    BOX_FIGURES b{name, 0, 0, {}};
    for (auto& [disk, d] : inner) {
      b.files += disks[static_cast<size_t>(d)].files;
      b.bytes += disks[static_cast<size_t>(d)].bytes;
      b.disks.push_back(std::move(disks[static_cast<size_t>(d)]));
      // The box is pushed after this loop, so out.size() is already the index it will get.
      box_of_disk[static_cast<size_t>(d)] = static_cast<int>(out.size());
    }
    out.push_back(std::move(b));
  }
  // Records without a diskette id, the parts and archive members passed over above, keep -1.
  box_of->assign(site.recs.size(), -1);
  for (size_t i = 0; i < site.recs.size(); i++)
    if (disk_of[i] >= 0) (*box_of)[i] = box_of_disk[static_cast<size_t>(disk_of[i])];
  return out;
}
