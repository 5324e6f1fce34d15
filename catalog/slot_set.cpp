// The slot sets of the catalog's index. Words are kept sorted by the first slot of each element,
// so an element is found by a binary search that steps back from a length word to its start;
// every change replaces the few words around the slot by the runs they now make.
#include "catalog/slot_set.h"
#include "base/work_counts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct RUN {
  uint32_t first, len;
};

uint32_t* words(SLOT_SET* s) {
  return s->cap ? s->heap : s->inl;
}

const uint32_t* words(const SLOT_SET* s) {
  return s->cap ? s->heap : s->inl;
}

uint32_t size_at(const uint32_t* w, long i) {
  return w[i] & RUN_START ? 2 : 1;
}

RUN run_at(const uint32_t* w, long i) {
  if (w[i] & RUN_START) return {w[i] & SLOT_BITS, w[i + 1] & SLOT_BITS};
  return {w[i], 1};
}

uint32_t end_of(RUN r) {
  return r.first + r.len;
}

// The first word of the last element, or -1 when there is none.
long last_element(const SLOT_SET* s) {
  long n = s->n;
  if (n == 0) return -1;
  return words(s)[n - 1] & RUN_LENGTH ? n - 2 : n - 1;
}

// The first word of the last element that starts at or below slot, or -1.
long find_at_or_below(const SLOT_SET* s, uint32_t slot) {
  const uint32_t* w = words(s);
  long lo = 0, hi = s->n, best = -1;
  while (lo < hi) {
    COUNT_WORK(index_steps, 1);
    long mid = lo + (hi - lo) / 2;
    long e = w[mid] & RUN_LENGTH ? mid - 1 : mid;
    if (run_at(w, e).first <= slot) {
      best = e;
      lo = e + size_at(w, e);
    } else {
      hi = e;
    }
  }
  return best;
}

bool reserve(SLOT_SET* s, uint32_t need) {
  uint32_t room = s->cap ? s->cap : SET_INLINE;
  if (need <= room) return true;
  uint32_t cap = std::max(need, room + room / 2 + 2);
  uint32_t* w = static_cast<uint32_t*>(s->cap ? std::realloc(s->heap, cap * sizeof *w)
                                              : std::malloc(cap * sizeof *w));
  if (!w) return false;
  if (!s->cap) std::memcpy(w, s->inl, s->n * sizeof *w);
  s->heap = w;
  s->cap = cap;
  return true;
}

// Gives the words a heap block of cap words, or the inline ones when they fit there.
void rehome(SLOT_SET* s, uint32_t cap) {
  if (cap <= SET_INLINE) {
    uint32_t* w = s->heap;
    std::memcpy(s->inl, w, s->n * sizeof *w);
    std::free(w);
    s->cap = 0;
  } else if (void* w = std::realloc(s->heap, cap * sizeof(uint32_t))) {
    s->heap = static_cast<uint32_t*>(w);
    s->cap = cap;
  }
}

// A set that has shrunk well below its room gives half of it back.
void shrink(SLOT_SET* s) {
  if (s->cap && s->n * 4 <= s->cap) rehome(s, s->n <= SET_INLINE ? s->n : s->cap / 2);
}

// Words [from, to) become the runs given, a run of one as a lone slot.
bool splice(SLOT_SET* s, uint32_t from, uint32_t to, const RUN* runs, int k) {
  uint32_t enc[4], m = 0;
  for (int i = 0; i < k; i++) {
    if (runs[i].len == 1) {
      enc[m++] = runs[i].first;
    } else {
      enc[m++] = runs[i].first | RUN_START;
      enc[m++] = runs[i].len | RUN_LENGTH;
    }
  }
  uint32_t n = s->n - (to - from) + m;
  if (!reserve(s, n)) return false;
  uint32_t* w = words(s);
  uint32_t tail = s->n - to;
  std::memmove(w + from + m, w + to, tail * sizeof *w);
  COUNT_WORK(index_steps, tail);
  std::memcpy(w + from, enc, m * sizeof *w);
  s->n = n;
  return true;
}

// Slot lies beyond every element: it extends the last run, or comes after it.
int append(SLOT_SET* s, uint32_t slot) {
  uint32_t* w = words(s);
  if (long last = last_element(s); last >= 0) {
    RUN r = run_at(w, last);
    if (slot == end_of(r) && r.len > 1) {
      w[last + 1]++;
      return 1;
    }
    if (slot == end_of(r)) {
      RUN grown{r.first, 2};
      return splice(s, static_cast<uint32_t>(last), s->n, &grown, 1);
    }
  }
  RUN lone{slot, 1};
  return splice(s, s->n, s->n, &lone, 1);
}

} // namespace

void set_release(SLOT_SET* s) {
  if (s->cap) std::free(s->heap);
  *s = SLOT_SET{};
}

int set_add(SLOT_SET* s, uint32_t slot) {
  if (set_extend(s, slot)) return 1;
  const uint32_t* w = words(s);
  long last = last_element(s);
  if (last < 0 || slot >= end_of(run_at(w, last))) {
    if (!append(s, slot)) return 0;
    s->count++;
    return 1;
  }
  long e = find_at_or_below(s, slot);
  RUN mine{slot, 1};
  uint32_t from = 0;
  if (e >= 0) {
    RUN prev = run_at(w, e);
    if (slot < end_of(prev)) return 0;
    from = static_cast<uint32_t>(e + size_at(w, e));
    if (end_of(prev) == slot) {
      mine = {prev.first, prev.len + 1};
      from = static_cast<uint32_t>(e);
    }
  }
  uint32_t to = e >= 0 ? static_cast<uint32_t>(e + size_at(w, e)) : 0;
  if (to < s->n && run_at(w, to).first == end_of(mine)) {
    mine.len += run_at(w, to).len;
    to += size_at(w, to);
  }
  if (!splice(s, from, to, &mine, 1)) return 0;
  s->count++;
  return 1;
}

// A run beyond every element is one element of its own, or lengthens the last; anywhere else it
// goes in slot by slot.
void set_add_run(SLOT_SET* s, uint32_t first, uint32_t count) {
  long last = last_element(s);
  RUN r = last >= 0 ? run_at(words(s), last) : RUN{0, 0};
  if (count < 2 || (last >= 0 && first < end_of(r))) {
    for (uint32_t k = 0; k < count; k++) set_add(s, first + k);
    return;
  }
  RUN run{first, count};
  uint32_t from = s->n;
  if (last >= 0 && first == end_of(r)) {
    run = {r.first, r.len + count};
    from = static_cast<uint32_t>(last);
  }
  if (splice(s, from, s->n, &run, 1)) s->count += count;
}

int set_remove(SLOT_SET* s, uint32_t slot) {
  long e = find_at_or_below(s, slot);
  if (e < 0) return 0;
  const uint32_t* w = words(s);
  RUN r = run_at(w, e);
  if (slot >= end_of(r)) return 0;
  RUN rest[2];
  int k = 0;
  if (slot > r.first) rest[k++] = {r.first, slot - r.first};
  if (slot + 1 < end_of(r)) rest[k++] = {slot + 1, end_of(r) - slot - 1};
  if (!splice(s, static_cast<uint32_t>(e), static_cast<uint32_t>(e + size_at(w, e)), rest, k))
    return 0;
  s->count--;
  shrink(s);
  return 1;
}

int set_has(const SLOT_SET* s, uint32_t slot) {
  long e = find_at_or_below(s, slot);
  return e >= 0 && slot < end_of(run_at(words(s), e));
}

long set_from(const SLOT_SET* s, uint32_t from) {
  uint32_t got;
  return set_collect(s, from, SLOT_BITS, &got, 1) ? static_cast<long>(got) : -1L;
}

int set_collect(const SLOT_SET* s, uint32_t from, uint32_t limit, uint32_t* out, int max) {
  const uint32_t* w = words(s);
  long e = s->n == 0 || from <= run_at(w, 0).first ? 0 : find_at_or_below(s, from);
  int got = 0;
  for (; e < s->n && got < max; e += size_at(w, e)) {
    RUN r = run_at(w, e);
    for (uint32_t slot = std::max(r.first, from); slot < end_of(r) && got < max; slot++) {
      if (slot >= limit) return got;
      out[got++] = slot;
    }
  }
  return got;
}

void set_fit(SLOT_SET* s) {
  if (s->cap && s->n < s->cap) rehome(s, s->n);
}
