// A set of catalog slots in ascending order, kept compactly: a run of consecutive slots is two
// words (its first slot marked RUN_START, then its length marked RUN_LENGTH), a lone slot one
// word, and a set of up to two words lives in the record itself. Private to catalog/.
#pragma once

#include <cstdint>

constexpr uint32_t RUN_START = 0x80000000u, RUN_LENGTH = 0x40000000u;
constexpr uint32_t SLOT_BITS = 0x3FFFFFFFu; // slots lie below this
constexpr int SET_INLINE = 2;

struct SLOT_SET {
  union {
    uint32_t* heap;
    uint32_t inl[SET_INLINE];
  };
  uint32_t n;     // words in use
  uint32_t cap;   // words allocated on the heap; 0 while they are the inline ones
  uint32_t count; // slots held
};

// Every set starts all zero: empty, inline.
void set_release(SLOT_SET* s);
// 1 when slot was added, 0 when it was there already (or no memory could be had).
int set_add(SLOT_SET* s, uint32_t slot);
// Adds slot when it is the one just after the set's last run: the slots of a part written in
// one go, met in order at open. False when it is not, and nothing was done.
inline bool set_extend(SLOT_SET* s, uint32_t slot) {
  uint32_t* w = s->cap ? s->heap : s->inl;
  if (s->n < 2 || !(w[s->n - 1] & RUN_LENGTH) ||
      slot != (w[s->n - 2] & SLOT_BITS) + (w[s->n - 1] & SLOT_BITS))
    return false;
  w[s->n - 1]++;
  s->count++;
  return true;
}
// Adds the slots first to first + count - 1, none of them held yet.
void set_add_run(SLOT_SET* s, uint32_t first, uint32_t count);
// 1 when slot was taken out, 0 when it was not there.
int set_remove(SLOT_SET* s, uint32_t slot);
int set_has(const SLOT_SET* s, uint32_t slot);
// The lowest slot of the set that is at least from, or -1.
long set_from(const SLOT_SET* s, uint32_t from);
// The slots from `from` up to (not including) `limit`, at most max of them, into out; how many.
int set_collect(const SLOT_SET* s, uint32_t from, uint32_t limit, uint32_t* out, int max);
// Gives back the room that additions left unused, once a set is built.
void set_fit(SLOT_SET* s);
