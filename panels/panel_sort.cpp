// Sorting a panel's items: parts, then hidden and system entries, then the rest, each by name
// and extension in byte order. The sort is stable, so equal keys keep the order they were read.
#include "panels/panel_model.h"

#include <cstring>

namespace {

// The key is the first 12 bytes of an entry: attr, name, ext.
constexpr size_t KEY_BYTES = 12;
static_assert(offsetof(ITEM_STRU, ext) + sizeof(ITEM_STRU::ext) == KEY_BYTES);

bool greater(const ITEM_STRU& a, const ITEM_STRU& b) {
  return std::memcmp(&a, &b, KEY_BYTES) > 0;
}

void move_to(ITEM_STRU* t, int from, int to) {
  ITEM_STRU moving = t[from];
  std::memmove(&t[to + 1], &t[to], static_cast<size_t>(from - to) * sizeof(ITEM_STRU));
  t[to] = moving;
}

} // namespace

// Binary insertion: the search narrows [beg, end] to two neighbours, then entry i goes before
// the first of them whose key is greater.
void sort_tabl(int nt) {
  ITEM_STRU* t = tab[nt];
  for (int i = 1; i < inf[nt].load; i++) {
    int beg = 0, end = i - 1;
    while (beg + 1 < end) {
      int cur = beg + (end - beg) / 2;
      if (greater(t[cur], t[i]))
        end = cur;
      else
        beg = cur;
    }
    if (greater(t[beg], t[i]))
      move_to(t, i, beg);
    else if (greater(t[end], t[i]))
      move_to(t, i, end);
  }
}
