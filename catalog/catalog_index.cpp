// The index of an open catalog, kept in step with every write. A million records cost some
// 10 MB: 8 bytes a key in a table at most 85 % full, a bit per slot, and the parts' sets, which
// hold a part written in one go as a single run. Records that share a key are one entry with
// the set of their slots, so no key costs more than one search however many records have it.
// Opening builds the parts; the key table waits until a key is first wanted.
#include "catalog/catalog_index.h"
#include "catalog/record_hash.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>

namespace {

bool is_free(const CAT_INDEX* idx, uint32_t slot) {
  return (idx->free_bits[slot >> 6] >> (slot & 63)) & 1;
}

void set_free(CAT_INDEX* idx, uint32_t slot, bool on) {
  uint64_t bit = 1ull << (slot & 63);
  if (on) {
    idx->free_bits[slot >> 6] |= bit;
    idx->free_hint = std::min(idx->free_hint, slot);
  } else {
    idx->free_bits[slot >> 6] &= ~bit;
  }
}

// A fresh slot at the end, live until told otherwise.
void grow(CAT_INDEX* idx) {
  if ((idx->nslots & 63) == 0) idx->free_bits.push_back(0);
  idx->nslots++;
}

template <class T> uint32_t take_spare(std::vector<T>* all, std::vector<uint32_t>* spare) {
  if (spare->empty()) {
    all->push_back({});
    return static_cast<uint32_t>(all->size() - 1);
  }
  uint32_t k = spare->back();
  spare->pop_back();
  return k;
}

void key_add(CAT_INDEX* idx, uint32_t key, uint32_t slot) {
  long ref = ht_add(&idx->keys, key, slot);
  if (ref < 0) {
    return;
  } else if (ref & KEY_GROUP) {
    set_add(&idx->groups[ref & ~KEY_GROUP], slot);
  } else if (ref != slot) {
    uint32_t g = take_spare(&idx->groups, &idx->spare_groups);
    set_add(&idx->groups[g], std::min<uint32_t>(static_cast<uint32_t>(ref), slot));
    set_add(&idx->groups[g], std::max<uint32_t>(static_cast<uint32_t>(ref), slot));
    ht_put(&idx->keys, key, KEY_GROUP | g);
  }
}

// Records of a key that the bulk load found after its first: the key's first slot is in place.
void key_add_run(CAT_INDEX* idx, const HT_RUN& run) {
  long ref = ht_get(&idx->keys, run.hash);
  if (ref < 0) return;
  uint32_t g = static_cast<uint32_t>(ref) & ~KEY_GROUP;
  if (!(ref & KEY_GROUP)) {
    g = take_spare(&idx->groups, &idx->spare_groups);
    set_add(&idx->groups[g], static_cast<uint32_t>(ref));
    ht_put(&idx->keys, run.hash, KEY_GROUP | g);
  }
  set_add_run(&idx->groups[g], run.ref, run.count);
}

// A group left with one slot becomes a plain entry again.
void key_remove(CAT_INDEX* idx, uint32_t key, uint32_t slot) {
  long ref = ht_get(&idx->keys, key);
  if (ref < 0) return;
  if (!(ref & KEY_GROUP)) {
    if (ref == slot) ht_erase(&idx->keys, key);
    return;
  }
  uint32_t g = static_cast<uint32_t>(ref) & ~KEY_GROUP;
  SLOT_SET* set = &idx->groups[g];
  set_remove(set, slot);
  if (set->count > 1) return;
  ht_put(&idx->keys, key, static_cast<uint32_t>(set_from(set, 0)));
  set_release(set);
  idx->spare_groups.push_back(g);
}

// The two parts met last are tried first: a catalog is mostly read as a part's record followed
// by the part's own records, so the path goes back and forth between two parts.
long find_part(const CAT_INDEX* idx, uint32_t path) {
  for (long p : idx->recent_parts)
    if (p >= 0 && idx->parts[static_cast<size_t>(p)].hash == path) return p;
  return ht_get(&idx->part_table, path);
}

void note_recent(CAT_INDEX* idx, long p) {
  if (idx->recent_parts[0] != p) {
    idx->recent_parts[1] = idx->recent_parts[0];
    idx->recent_parts[0] = p;
  }
}

// One search of the table finds the part or makes it.
SLOT_SET* part_slots(CAT_INDEX* idx, uint32_t path) {
  long p = -1;
  for (long r : idx->recent_parts)
    if (r >= 0 && idx->parts[static_cast<size_t>(r)].hash == path) p = r;
  if (p < 0) {
    auto fresh = static_cast<uint32_t>(idx->spare_parts.empty() ? idx->parts.size()
                                                                : idx->spare_parts.back());
    p = ht_add(&idx->part_table, path, fresh);
    if (p < 0) {
      p = take_spare(&idx->parts, &idx->spare_parts);
      idx->parts[static_cast<size_t>(p)].hash = path;
    }
  }
  note_recent(idx, p);
  return &idx->parts[static_cast<size_t>(p)].slots;
}

// A part left empty is forgotten, so that paths no record holds any more cost nothing.
void part_remove(CAT_INDEX* idx, uint32_t path, uint32_t slot) {
  long p = find_part(idx, path);
  if (p < 0) return;
  CAT_PART* part = &idx->parts[static_cast<size_t>(p)];
  set_remove(&part->slots, slot);
  if (part->slots.count > 0) return;
  set_release(&part->slots);
  ht_erase(&idx->part_table, path);
  idx->spare_parts.push_back(static_cast<uint32_t>(p));
  idx->recent_parts[0] = idx->recent_parts[1] = -1;
}

// The key table from the key hashes kept at open, loaded in bulk; the hashes are given back to
// the system as they are used, so that they and the table are never both whole in memory.
bool build_keys(CAT_INDEX* idx) {
  if (!ht_load_begin(&idx->keys, idx->open_live)) return false;
  constexpr uint32_t STEP = 1 << 16; // slots, a whole number of pages of hashes
  auto* base = reinterpret_cast<char*>(idx->open_keys);
  for (uint32_t from = 0; from < idx->open_slots; from += STEP) {
    uint32_t to = std::min(idx->open_slots, from + STEP);
    for (uint32_t slot = from; slot < to; slot++)
      if (!is_free(idx, slot)) ht_stage(&idx->keys, idx->open_keys[slot], slot);
    if (to < idx->open_slots) madvise(base + from * 4ul, STEP * 4ul, MADV_DONTNEED);
  }
  munmap(idx->open_keys, idx->open_slots * 4ul);
  idx->open_keys = nullptr;
  std::vector<HT_RUN> later;
  ht_load_end(&idx->keys, &later);
  for (const HT_RUN& run : later) key_add_run(idx, run);
  ht_fit(&idx->keys);
  for (auto& g : idx->groups) set_fit(&g);
  return true;
}

} // namespace

CAT_INDEX::~CAT_INDEX() {
  if (open_keys) munmap(open_keys, open_slots * 4ul);
  for (auto& g : groups) set_release(&g);
  for (auto& p : parts) set_release(&p.slots);
  ht_release(&keys);
  ht_release(&part_table);
}

void idx_part_add_run(CAT_INDEX* idx, uint32_t path, uint32_t first, uint32_t count) {
  set_add_run(part_slots(idx, path), first, count);
}

int idx_keys_ready(CAT_INDEX* idx) {
  return !idx->open_keys || build_keys(idx);
}

void idx_set(CAT_INDEX* idx, uint32_t slot, const FILE_ZAP* old, const FILE_ZAP* rec) {
  idx_keys_ready(idx);
  bool was_live = slot < idx->nslots && !is_free(idx, slot) && old;
  if (slot == idx->nslots) grow(idx);
  bool now_live = rec->deleted != '*';
  uint32_t old_key = 0, old_path = 0, key = 0, path = 0;
  if (was_live) record_hashes(old, &old_key, &old_path);
  if (now_live) record_hashes(rec, &key, &path);
  if (was_live && now_live && old_key == key && old_path == path) return;
  if (was_live) {
    key_remove(idx, old_key, slot);
    part_remove(idx, old_path, slot);
  }
  set_free(idx, slot, !now_live);
  if (!now_live) return;
  key_add(idx, key, slot);
  set_add(part_slots(idx, path), slot);
}

int idx_live(const CAT_INDEX* idx, uint32_t slot) {
  return slot < idx->nslots && !is_free(idx, slot);
}

long idx_lowest_free(CAT_INDEX* idx) {
  for (size_t w = idx->free_hint >> 6; w < idx->free_bits.size(); w++) {
    uint64_t bits = idx->free_bits[w];
    if (w == idx->free_hint >> 6) bits &= ~0ull << (idx->free_hint & 63);
    if (bits) {
      idx->free_hint = static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
      return idx->free_hint;
    }
  }
  idx->free_hint = idx->nslots;
  return -1;
}

long idx_key_from(CAT_INDEX* idx, uint32_t key, uint32_t from) {
  if (!idx_keys_ready(idx)) return -1;
  long ref = ht_get(&idx->keys, key);
  if (ref < 0) return -1;
  if (ref & KEY_GROUP) return set_from(&idx->groups[ref & ~KEY_GROUP], from);
  return ref >= from ? ref : -1;
}

int idx_part_slots(const CAT_INDEX* idx, uint32_t path, uint32_t from, uint32_t limit,
                   uint32_t* out, int max) {
  long p = find_part(idx, path);
  if (p < 0) return 0;
  return set_collect(&idx->parts[static_cast<size_t>(p)].slots, from, limit, out, max);
}
