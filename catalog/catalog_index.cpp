// The index of an open catalog, kept in step with every write: 4 bytes per slot, one bit per
// slot for the deleted ones and about 6 bytes per live record in the table, so that a million
// records cost some 10 MB. The table uses linear probing with deletion by backward shift.
#include "catalog/catalog_index.h"
#include "catalog/blank_strings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t MULT = 0x9E3779B97F4A7C15ull;

uint64_t hash_bytes(uint64_t h, const char* p, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * MULT;
    h ^= h >> 29;
  }
  uint64_t w = 0;
  std::memcpy(&w, p + i, static_cast<size_t>(n - i));
  h = (h ^ w ^ (static_cast<uint64_t>(n) << 56)) * MULT;
  return h ^ (h >> 29);
}

uint32_t home(const CAT_INDEX* idx, uint32_t h) {
  return static_cast<uint32_t>((static_cast<uint64_t>(h) * idx->table.size()) >> 32);
}

uint32_t next(const CAT_INDEX* idx, uint32_t i) {
  return i + 1 == idx->table.size() ? 0 : i + 1;
}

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

void table_put(CAT_INDEX* idx, uint32_t slot) {
  uint32_t i = home(idx, idx->slot_hash[slot]);
  while (idx->table[i] != IDX_EMPTY) i = next(idx, i);
  idx->table[i] = slot;
}

void table_resize(CAT_INDEX* idx, size_t cap) {
  idx->table.assign(std::max<size_t>(cap, 64), IDX_EMPTY);
  for (uint32_t s = 0; s < idx->slot_hash.size(); s++)
    if (!is_free(idx, s)) table_put(idx, s);
}

// The slot is already marked live, so a resize puts it in with all the others.
void table_add(CAT_INDEX* idx, uint32_t slot) {
  idx->live++;
  if (static_cast<size_t>(idx->live) * 4 > idx->table.size() * 3)
    table_resize(idx, static_cast<size_t>(idx->live) * 2);
  else
    table_put(idx, slot);
}

// Whether home position k lies cyclically in (i, j]: then the entry at j may stay behind the
// hole at i.
bool between(uint32_t i, uint32_t k, uint32_t j) {
  return i <= j ? i < k && k <= j : i < k || k <= j;
}

void table_remove(CAT_INDEX* idx, uint32_t slot) {
  uint32_t i = home(idx, idx->slot_hash[slot]);
  while (idx->table[i] != slot) {
    if (idx->table[i] == IDX_EMPTY) return; // not there: nothing to take out
    i = next(idx, i);
  }
  for (uint32_t j = next(idx, i); idx->table[j] != IDX_EMPTY; j = next(idx, j)) {
    if (between(i, home(idx, idx->slot_hash[idx->table[j]]), j)) continue;
    idx->table[i] = idx->table[j];
    i = j;
  }
  idx->table[i] = IDX_EMPTY;
  idx->live--;
}

} // namespace

uint32_t key_hash(const FILE_ZAP* rec) {
  uint64_t h = hash_bytes(0x243F6A8885A308D3ull, rec->path, blnlen(rec->path, 79));
  h = hash_bytes(h, rec->name, blnlen(rec->name, 8));
  h = hash_bytes(h, rec->ext, blnlen(rec->ext, 3));
  h ^= h >> 32;
  return static_cast<uint32_t>(h * MULT >> 32);
}

// Room for a quarter more: the first appends then copy nothing, and untouched room costs no
// memory until it is used.
void idx_reserve(CAT_INDEX* idx, long nslots) {
  auto room = static_cast<size_t>(nslots + nslots / 4 + 4096);
  idx->slot_hash.reserve(room);
  idx->free_bits.reserve((room + 63) / 64);
}

void idx_push(CAT_INDEX* idx, const FILE_ZAP* rec) {
  auto slot = static_cast<uint32_t>(idx->slot_hash.size());
  idx->slot_hash.push_back(key_hash(rec));
  if ((slot & 63) == 0) idx->free_bits.push_back(0);
  if (rec->deleted == '*') set_free(idx, slot, true);
}

void idx_build_table(CAT_INDEX* idx) {
  idx->live = 0;
  for (uint32_t s = 0; s < idx->slot_hash.size(); s++) idx->live += !is_free(idx, s);
  table_resize(idx, static_cast<size_t>(idx->live) * 3 / 2 + 1);
}

void idx_set(CAT_INDEX* idx, uint32_t slot, const FILE_ZAP* rec) {
  if (slot == idx->slot_hash.size()) {
    idx_push(idx, rec);
    if (rec->deleted != '*') table_add(idx, slot);
    return;
  }
  if (is_free(idx, slot))
    set_free(idx, slot, false);
  else
    table_remove(idx, slot);
  idx->slot_hash[slot] = key_hash(rec);
  if (rec->deleted == '*')
    set_free(idx, slot, true);
  else
    table_add(idx, slot);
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
  idx->free_hint = static_cast<uint32_t>(idx->slot_hash.size());
  return -1;
}

void idx_candidates(const CAT_INDEX* idx, uint32_t h, std::vector<uint32_t>* out) {
  out->clear();
  for (uint32_t i = home(idx, h); idx->table[i] != IDX_EMPTY; i = next(idx, i))
    if (idx->slot_hash[idx->table[i]] == h) out->push_back(idx->table[i]);
  std::sort(out->begin(), out->end());
}
