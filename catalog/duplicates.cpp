// The duplicates' pass. Each file's key (name, extension, size and date) is hashed into a table
// of the first slot that had it; only a key met again costs more: that first record is read
// back once and both become candidates, which are grouped by their exact keys at the end.
#include "catalog/duplicates.h"
#include "catalog/catalog_handle.h"
#include "catalog/disk_identity.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr uint32_t EMPTY = UINT32_MAX;
constexpr uint32_t MET_AGAIN = 1u << 31; // the first slot is a candidate already

struct CELL {
  uint64_t hash;
  uint32_t slot; // the first slot with the key, EMPTY for a free cell
};

struct PASS {
  CAT_FILE* f;
  std::vector<CELL> cells;
  size_t mask;
  long next_slot = 0;
  std::vector<DUP_COPY> found;
};

// The key's bytes lie at name (8), ext (3), then attr, date (2), time, size (4): taken as 8 +
// 3 + 2 + 4 bytes.
uint64_t key_hash(const FILE_ZAP& r) {
  unsigned char k[17];
  std::memcpy(k, r.name, 11);
  std::memcpy(k + 11, &r.date, 2);
  std::memcpy(k + 13, &r.size, 4);
  return XXH3_64bits(k, sizeof k);
}

bool same_key(const FILE_ZAP& a, const FILE_ZAP& b) {
  return std::memcmp(a.name, b.name, 11) == 0 && a.date.w == b.date.w && a.size == b.size;
}

bool counted(const FILE_ZAP& r) {
  return r.deleted != '*' && r.attr != ATTR_PART && !reserved_path(r.path);
}

void take(PASS& p, const FILE_ZAP& r, long slot) {
  if (!counted(r)) return;
  uint64_t h = key_hash(r);
  size_t i = h & p.mask;
  while (p.cells[i].slot != EMPTY && p.cells[i].hash != h) i = (i + 1) & p.mask;
  CELL& c = p.cells[i];
  if (c.slot == EMPTY) {
    c = {h, static_cast<uint32_t>(slot)};
    return;
  }
  if (!(c.slot & MET_AGAIN)) {
    DUP_COPY first;
    first.slot = c.slot;
    if (read_record(p.f, first.slot, &first.rec)) p.found.push_back(first);
    c.slot |= MET_AGAIN;
  }
  p.found.push_back({r, slot});
}

void take_run(void* ctx, const unsigned char* stored, long n) {
  PASS& p = *static_cast<PASS*>(ctx);
  FILE_ZAP r;
  for (long k = 0; k < n; k++, p.next_slot++) {
    decrypt_record(reinterpret_cast<unsigned char*>(&r), stored + k * REC_LEN);
    take(p, r, p.next_slot);
  }
}

bool key_less(const DUP_COPY& a, const DUP_COPY& b) {
  if (int c = std::memcmp(a.rec.name, b.rec.name, 11)) return c < 0;
  if (a.rec.size != b.rec.size) return a.rec.size < b.rec.size;
  if (a.rec.date.w != b.rec.date.w) return a.rec.date.w < b.rec.date.w;
  return a.slot < b.slot;
}

int disks_in(std::vector<DUP_COPY> copies) {
  std::sort(copies.begin(), copies.end(), [](const DUP_COPY& a, const DUP_COPY& b) {
    return std::memcmp(a.rec.box, b.rec.box, 11) < 0; // box and disk lie one after the other
  });
  int n = 0;
  for (size_t i = 0; i < copies.size(); i++)
    n += i == 0 || std::memcmp(copies[i].rec.box, copies[i - 1].rec.box, 11) != 0;
  return n;
}

// The candidates grouped by their exact keys; a group on one diskette only is no duplicate.
void group(std::vector<DUP_COPY>& found, std::vector<DUP_GROUP>* groups) {
  std::sort(found.begin(), found.end(), key_less);
  for (size_t i = 0; i < found.size();) {
    size_t j = i + 1;
    while (j < found.size() && same_key(found[i].rec, found[j].rec)) j++;
    DUP_GROUP g;
    g.copies.assign(found.begin() + static_cast<long>(i), found.begin() + static_cast<long>(j));
    g.disks = disks_in(g.copies);
    g.wasted = static_cast<long long>(g.copies[0].rec.size) * static_cast<long long>(j - i - 1);
    if (g.disks >= 2) groups->push_back(std::move(g));
    i = j;
  }
  std::stable_sort(groups->begin(), groups->end(),
                   [](const DUP_GROUP& a, const DUP_GROUP& b) { return a.wasted > b.wasted; });
}

} // namespace

int catalog_duplicates(int fcn, std::vector<DUP_GROUP>* groups) {
  groups->clear();
  CAT_FILE* f = cat_file(fcn);
  if (!f) return 0;
  PASS p;
  p.f = f;
  size_t cells = 1024;
  while (cells < static_cast<size_t>(f->nslots) * 2) cells *= 2;
  p.cells.assign(cells, CELL{0, EMPTY});
  p.mask = cells - 1;
  int whole = pass_records(f, take_run, &p);
  p.cells = {};
  group(p.found, groups);
  return whole;
}
