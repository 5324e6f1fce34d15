// The two tables of check: the paths met (each a part, a place records are in, or both), found
// by the 64-bit hash of the path's text; and the keys of the run being read, emptied at its end
// in a time that follows what it held, not its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PATH_ENTRY {
  uint64_t hash = 0;      // 0 for a free cell
  uint32_t first = 0;     // the first live record in the path
  uint32_t count = 0;     // live records in the path
  uint32_t part_slot = 0; // the part's own record, when there is one
  uint8_t stretch = 0;    // the stretch of slots its first run is in
  bool seen = false;      // a run of live records in the path has ended
  bool is_part = false;   // a live part record names this path
  bool backlink = false;  // a ".." record lies in it
};

struct PATH_TABLE {
  std::vector<PATH_ENTRY> cells;
  size_t used = 0;
};

// The entry of the path whose text hashes to hash, made empty when it is new.
PATH_ENTRY* path_entry(PATH_TABLE* t, uint64_t hash);

struct RUN_KEYS {
  std::vector<uint64_t> cells; // the key hash's upper half << 32 | slot + 1; 0 where none
  std::vector<uint32_t> taken; // the cells in use, for the clearing
};

void run_keys_clear(RUN_KEYS* t);
void run_keys_free(RUN_KEYS* t);
void run_keys_grow(RUN_KEYS* t);
// The slot of the first record with the key, or -1 after adding slot as its first; same(slot)
// says whether that slot's record has the key, so that equal hashes are told apart.
template <class SAME> long run_key_first(RUN_KEYS* t, uint64_t hash, uint32_t slot, SAME same) {
  if (t->taken.size() * 2 >= t->cells.size()) run_keys_grow(t);
  uint64_t tag = hash >> 32;
  size_t mask = t->cells.size() - 1;
  size_t i = static_cast<size_t>(tag) & mask;
  for (;; i = (i + 1) & mask) {
    uint64_t c = t->cells[i];
    if (c == 0) break;
    if (c >> 32 == tag && same(static_cast<uint32_t>(c) - 1)) return static_cast<uint32_t>(c) - 1;
  }
  t->cells[i] = tag << 32 | (static_cast<uint64_t>(slot) + 1);
  t->taken.push_back(static_cast<uint32_t>(i));
  return -1;
}
