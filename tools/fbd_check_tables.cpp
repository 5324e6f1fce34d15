// Open addressing for both tables of check: linear probing, grown to twice the size when half
// and three quarters full (the paths) or half full (the keys of a run), so that a catalog of a few
// large parts and one of many small ones both stay small.
#include "tools/fbd_check_tables.h"

namespace {

size_t slot_of(const PATH_TABLE& t, uint64_t hash) {
  return static_cast<size_t>(hash * 0x9E3779B97F4A7C15ull >> 20) & (t.cells.size() - 1);
}

void path_grow(PATH_TABLE* t) {
  std::vector<PATH_ENTRY> old;
  old.swap(t->cells);
  t->cells.assign(old.empty() ? 1024 : old.size() * 2, PATH_ENTRY{});
  for (const PATH_ENTRY& e : old) {
    if (!e.hash) continue;
    size_t i = slot_of(*t, e.hash);
    while (t->cells[i].hash) i = (i + 1) & (t->cells.size() - 1);
    t->cells[i] = e;
  }
}

} // namespace

PATH_ENTRY* path_entry(PATH_TABLE* t, uint64_t hash) {
  if (hash == 0) hash = 1;
  if (t->used * 4 >= t->cells.size() * 3) path_grow(t);
  size_t i = slot_of(*t, hash);
  for (;; i = (i + 1) & (t->cells.size() - 1)) {
    PATH_ENTRY& e = t->cells[i];
    if (e.hash == hash) return &e;
    if (e.hash == 0) {
      e.hash = hash;
      t->used++;
      return &e;
    }
  }
}

void run_keys_clear(RUN_KEYS* t) {
  for (uint32_t i : t->taken) t->cells[i] = 0;
  t->taken.clear();
}

void run_keys_free(RUN_KEYS* t) {
  t->cells = {};
  t->taken = {};
}

void run_keys_grow(RUN_KEYS* t) {
  std::vector<uint64_t> old;
  old.swap(t->cells);
  t->cells.assign(old.empty() ? 64 : old.size() * 2, 0);
  t->taken.clear();
  size_t mask = t->cells.size() - 1;
  for (uint64_t c : old) {
    if (!c) continue;
    // Placed by its tag, as it is looked up.
    size_t i = static_cast<size_t>(c >> 32) & mask;
    while (t->cells[i]) i = (i + 1) & mask;
    t->cells[i] = c;
    t->taken.push_back(static_cast<uint32_t>(i));
  }
}
