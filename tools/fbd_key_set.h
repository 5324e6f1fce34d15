// The keys (path, name and extension) that a load has taken so far, as 32-bit prints of their
// hashes in an open-addressed table: a key whose print is new is certainly new, and one whose
// print is there already may be a repeat, which the load settles against the records. Four
// bytes a key keep the table small enough to stay mostly in the processor's cache.
#pragma once

#include <cstddef>
#include <cstdint>

struct KEY_SET {
  uint32_t* cells = nullptr; // the print, never 0; 0 where none
  size_t size = 0, used = 0, bytes = 0;
};

// Room for about n keys; the memory is taken from the system as the cells are first used.
void key_set_open(KEY_SET* s, size_t n);
void key_set_close(KEY_SET* s);
// Whether the set is as full as it should get: the load then makes a bigger one.
inline bool key_set_full(const KEY_SET* s) {
  return s->used * 5 >= s->size * 4;
}

inline size_t key_set_home(const KEY_SET* s, uint64_t hash) {
  return static_cast<size_t>(static_cast<uint32_t>(hash) * static_cast<uint64_t>(s->size) >> 32);
}

// Asks for the cell where the key's search begins, to be read a little later.
inline void key_set_prefetch(const KEY_SET* s, uint64_t hash) {
  __builtin_prefetch(&s->cells[key_set_home(s, hash)]);
}

// Adds the key's print; false when the print was there already. The print is the hash's upper
// half, the place its lower half, so that two keys in the same place rarely share a print.
inline bool key_set_add(KEY_SET* s, uint64_t hash) {
  uint32_t print = static_cast<uint32_t>(hash >> 32);
  print += print == 0;
  for (size_t i = key_set_home(s, hash);; i = i + 1 == s->size ? 0 : i + 1) {
    if (s->cells[i] == print) return false;
    if (s->cells[i] == 0) {
      s->cells[i] = print;
      s->used++;
      return true;
    }
  }
}
