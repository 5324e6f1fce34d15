// The bulk load of a hash table. The table is cut into regions, region k taking the hashes that
// lead to its places; while staged, an entry waits anywhere in its own region (or, when that is
// full, in a list beside it). Settling takes the staged entries of two regions out, then puts the
// first region's in place by the usual probing, which may run on into the next; a run that would
// reach a region still staged moves that region's entries out first, so a probe never meets one.
// An entry whose hash is that of the entry staged just before it in its region (the records of
// one key, one after the other) is known at once to be a later one, and is kept with its
// neighbours as a run of references.
#include "catalog/hash_table.h"

#include <algorithm>
#include <cstring>

struct HT_STAGE {
  uint32_t regions;
  std::vector<uint32_t> start;              // each region's first place, and the table's end
  std::vector<uint32_t> next;               // the next free place of each region
  std::vector<std::vector<uint64_t>> spill; // each region's entries that found no room in it
  std::vector<HT_RUN> later;                // entries known not to be the first of their hash
};

namespace {

constexpr uint32_t REGION_PLACES = 1024, MAX_REGIONS = 1024;

uint32_t region_start(const HASH_TABLE* t, uint32_t k) {
  return t->stage->start[k];
}

uint32_t region_of(const HASH_TABLE* t, uint32_t hash) {
  return static_cast<uint32_t>(static_cast<uint64_t>(hash) * t->stage->regions >> 32);
}

// Region k's waiting entries, in the order they were staged, leave the table for `out`.
void take_out(HASH_TABLE* t, uint32_t k, std::vector<uint64_t>* out) {
  HT_STAGE* s = t->stage;
  uint32_t from = region_start(t, k), to = s->next[k];
  out->assign(t->at + from, t->at + to);
  std::memset(t->at + from, 0, (to - from) * sizeof(uint64_t));
  s->next[k] = from;
  out->insert(out->end(), s->spill[k].begin(), s->spill[k].end());
  std::vector<uint64_t>().swap(s->spill[k]);
}

// Region k's waiting entries move to its list, before the ones already there.
void move_aside(HASH_TABLE* t, uint32_t k) {
  std::vector<uint64_t> all;
  take_out(t, k, &all);
  t->stage->spill[k] = std::move(all);
}

void add_later(std::vector<HT_RUN>* later, uint32_t hash, uint32_t ref) {
  if (!later->empty()) {
    HT_RUN& last = later->back();
    if (last.hash == hash && last.ref + last.count == ref) {
      last.count++;
      return;
    }
  }
  later->push_back({hash, ref, 1});
}

// The entry staged last in region k, or 0.
uint64_t last_staged(const HASH_TABLE* t, uint32_t k) {
  const HT_STAGE* s = t->stage;
  if (!s->spill[k].empty()) return s->spill[k].back();
  return s->next[k] > s->start[k] ? t->at[s->next[k] - 1] : 0;
}

// Puts one entry in place; the regions from *staged on still hold waiting entries.
void settle(HASH_TABLE* t, uint64_t e, uint32_t* staged) {
  uint32_t hash = static_cast<uint32_t>(e), regions = t->stage->regions;
  for (;;) {
    uint32_t home = ht_home(t, hash), i = ht_place(t, hash);
    bool wrapped = i < home; // the probe ran past the end, through every region after it
    if (*staged < regions && (wrapped || i >= region_start(t, *staged))) {
      move_aside(t, (*staged)++);
      continue;
    }
    if (t->at[i]) {
      add_later(&t->stage->later, hash, static_cast<uint32_t>(e >> 32) - 1);
    } else {
      t->at[i] = e;
      t->used++;
    }
    return;
  }
}

} // namespace

int ht_load_begin(HASH_TABLE* t, uint32_t entries) {
  if (!ht_reserve(t, entries)) return 0;
  uint32_t regions = 1;
  while (regions < MAX_REGIONS && t->size / (regions * 2) >= REGION_PLACES) regions *= 2;
  t->stage = new HT_STAGE{regions,
                          std::vector<uint32_t>(regions + 1),
                          std::vector<uint32_t>(regions),
                          std::vector<std::vector<uint64_t>>(regions),
                          {}};
  for (uint32_t k = 0; k <= regions; k++)
    t->stage->start[k] = static_cast<uint32_t>(static_cast<uint64_t>(k) * t->size / regions);
  for (uint32_t k = 0; k < regions; k++) t->stage->next[k] = t->stage->start[k];
  return 1;
}

void ht_stage(HASH_TABLE* t, uint32_t hash, uint32_t ref) {
  HT_STAGE* s = t->stage;
  uint64_t e = (static_cast<uint64_t>(ref) + 1) << 32 | hash;
  uint32_t k = region_of(t, hash);
  if (static_cast<uint32_t>(last_staged(t, k)) == hash && last_staged(t, k)) {
    add_later(&s->later, hash, ref);
    return;
  }
  if (s->next[k] < s->start[k + 1])
    t->at[s->next[k]++] = e;
  else
    s->spill[k].push_back(e);
}

// Before region k's entries go in place, region k + 1 is taken out too, since their probes may
// run on into it.
void ht_load_end(HASH_TABLE* t, std::vector<HT_RUN>* later) {
  HT_STAGE* s = t->stage;
  std::vector<uint64_t> cur, next;
  take_out(t, 0, &cur);
  uint32_t staged = 1;
  for (uint32_t k = 0; k < s->regions; k++) {
    if (k + 1 < s->regions) {
      take_out(t, k + 1, &next);
      staged = std::max(staged, k + 2);
    }
    for (uint64_t e : cur) settle(t, e, &staged);
    cur.swap(next);
    next.clear();
  }
  *later = std::move(s->later);
  ht_load_drop(t);
}

void ht_load_drop(HASH_TABLE* t) {
  delete t->stage;
  t->stage = nullptr;
}
