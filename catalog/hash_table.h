// An open-addressing table from a 32-bit hash to a 32-bit reference, one entry per hash: linear
// probing, deletion by backward shift. An empty place is all zero bits, so a table fresh from
// the system costs no memory until its places are used. Private to catalog/.
#pragma once

#include <cstdint>
#include <vector>

struct HT_STAGE;

struct HASH_TABLE {
  uint64_t* at;  // (reference + 1) << 32 | hash, or 0
  uint32_t size; // places; 0 before the first entry
  uint32_t used;
  HT_STAGE* stage; // a bulk load under way
};

// Entries of one hash with the references ref to ref + count - 1.
struct HT_RUN {
  uint32_t hash, ref, count;
};

// The reference kept for hash, or -1.
long ht_get(const HASH_TABLE* t, uint32_t hash);
// Keeps ref for hash, in place of what was kept; 0 when no memory could be had for it.
int ht_put(HASH_TABLE* t, uint32_t hash, uint32_t ref);
// Keeps ref for hash unless hash is there already: what was there, or -1 when ref was put (or
// could not be for want of memory).
long ht_add(HASH_TABLE* t, uint32_t hash, uint32_t ref);
void ht_erase(HASH_TABLE* t, uint32_t hash);
// Room for `entries` without growing (the table is empty).
int ht_reserve(HASH_TABLE* t, uint32_t entries);
// A table that holds far fewer entries than its room is made smaller.
void ht_fit(HASH_TABLE* t);
void ht_release(HASH_TABLE* t);

// A bulk load, for a table filled with many entries at once: ht_load_begin, ht_stage for every
// entry (references in ascending order within each hash), ht_load_end. Entries are first laid
// out in the table by the part of it their hash leads to, then put in place one part at a time,
// so that the load touches a small stretch of the table at a time instead of all of it at
// random. The first entry of each hash is kept; the later ones are handed back in `later`, as
// runs of consecutive references (in no particular order).
int ht_load_begin(HASH_TABLE* t, uint32_t entries);
void ht_stage(HASH_TABLE* t, uint32_t hash, uint32_t ref);
void ht_load_end(HASH_TABLE* t, std::vector<HT_RUN>* later);
// Abandons a bulk load (the table is being released).
void ht_load_drop(HASH_TABLE* t);

// What the table's own operations and its bulk load share.
inline uint32_t ht_home(const HASH_TABLE* t, uint32_t hash) {
  return static_cast<uint32_t>(static_cast<uint64_t>(hash) * t->size >> 32);
}
// The place that holds hash, or the empty place where it would go.
uint32_t ht_place(const HASH_TABLE* t, uint32_t hash);
