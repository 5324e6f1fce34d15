// The index's hash tables. A place holds the hash in its low half and the reference plus one in
// its high half, so that a search compares hashes without looking anywhere else; tables are kept
// at most 85 % full, and taking an entry out shifts the run behind it back, leaving no marks.
#include "catalog/hash_table.h"
#include "base/work_counts.h"
#include "catalog/slot_set.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint32_t next(const HASH_TABLE* t, uint32_t i) {
  return i + 1 == t->size ? 0 : i + 1;
}

uint32_t hash_of(uint64_t e) {
  return static_cast<uint32_t>(e);
}

// Fresh from the system, a large block is zero pages that cost nothing until written.
uint64_t* places(uint32_t size) {
  return static_cast<uint64_t*>(std::calloc(size, sizeof(uint64_t)));
}

bool rebuild(HASH_TABLE* t, uint32_t size) {
  HASH_TABLE fresh{places(size), size, t->used, nullptr};
  if (!fresh.at) return false;
  for (uint32_t i = 0; i < t->size; i++)
    if (t->at[i]) fresh.at[ht_place(&fresh, hash_of(t->at[i]))] = t->at[i];
  std::free(t->at);
  *t = fresh;
  return true;
}

// Whether home place k lies cyclically in (i, j]: then the entry at j may stay behind the hole
// at i.
bool between(uint32_t i, uint32_t k, uint32_t j) {
  return i <= j ? i < k && k <= j : i < k || k <= j;
}

// The place where hash is, or where it would go once the table has room for one more.
uint32_t place_for(HASH_TABLE* t, uint32_t hash, bool* found) {
  uint32_t i = t->size ? ht_place(t, hash) : 0;
  *found = t->size && t->at[i];
  if (*found || (static_cast<uint64_t>(t->used) + 1) * 20 <= static_cast<uint64_t>(t->size) * 17)
    return i;
  if (!rebuild(t, std::max<uint32_t>(64, t->used * 2))) return t->size;
  return ht_place(t, hash);
}

} // namespace

uint32_t ht_place(const HASH_TABLE* t, uint32_t hash) {
  uint32_t i = ht_home(t, hash);
  COUNT_WORK(index_steps, 1);
  for (; t->at[i] != 0 && hash_of(t->at[i]) != hash; COUNT_WORK(index_steps, 1)) i = next(t, i);
  return i;
}

long ht_get(const HASH_TABLE* t, uint32_t hash) {
  if (!t->size) return -1;
  uint64_t e = t->at[ht_place(t, hash)];
  return e ? static_cast<long>(e >> 32) - 1 : -1;
}

int ht_put(HASH_TABLE* t, uint32_t hash, uint32_t ref) {
  bool found;
  uint32_t i = place_for(t, hash, &found);
  if (i == t->size) return 0;
  t->at[i] = (static_cast<uint64_t>(ref) + 1) << 32 | hash;
  t->used += !found;
  return 1;
}

long ht_add(HASH_TABLE* t, uint32_t hash, uint32_t ref) {
  bool found;
  uint32_t i = place_for(t, hash, &found);
  if (found) return static_cast<long>(t->at[i] >> 32) - 1;
  if (i == t->size) return -1;
  t->at[i] = (static_cast<uint64_t>(ref) + 1) << 32 | hash;
  t->used++;
  return -1;
}

void ht_erase(HASH_TABLE* t, uint32_t hash) {
  if (!t->size) return;
  uint32_t i = ht_place(t, hash);
  if (!t->at[i]) return;
  for (uint32_t j = next(t, i); t->at[j]; j = next(t, j)) {
    COUNT_WORK(index_steps, 1);
    if (between(i, ht_home(t, hash_of(t->at[j])), j)) continue;
    t->at[i] = t->at[j];
    i = j;
  }
  t->at[i] = 0;
  t->used--;
}

int ht_reserve(HASH_TABLE* t, uint32_t entries) {
  ht_release(t);
  return rebuild(t, entries + entries / 4 + 64);
}

void ht_fit(HASH_TABLE* t) {
  if (t->size > 256 && t->used < t->size / 4) rebuild(t, t->used + t->used / 4 + 64);
}

void ht_release(HASH_TABLE* t) {
  ht_load_drop(t);
  std::free(t->at);
  *t = HASH_TABLE{};
}
