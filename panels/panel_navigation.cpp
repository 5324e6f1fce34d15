// Moving the cursor bar by item, column and page. A page holds W = 3 * nr positions; every move
// keeps cap + csp < load, 0 <= csp < W, and cap > 0 only when the page is full. Within a page
// only the two items and the info line are redrawn; a scroll redraws the page of items.
#include "panels/panel_navigation.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "screen/palette.h"

#include <algorithm>

namespace {

int page(int nt) {
  return 3 * inf[nt].nr;
}

// A hidden panel is not drawn over the screen its area shows, so it does not move either.
bool can_move(int nt) {
  return inf[nt].load > 0 && (inf[nt].flagm & PF_SHOWN);
}

bool on_last(int nt) {
  return inf[nt].cap + inf[nt].csp + 1 >= inf[nt].load;
}
bool on_first(int nt) {
  return inf[nt].cap + inf[nt].csp == 0;
}

void take_bar(int nt) {
  draw_rabbit(nt, static_cast<unsigned int>(inf[nt].csp), COLOR_PLAIN);
}

// The bar at its new place, after the page has been redrawn when it scrolled.
void put_bar(int nt, bool scrolled) {
  if (scrolled) fill_tabl(nt);
  draw_rabbit(nt, static_cast<unsigned int>(inf[nt].csp), ATTR_CYAN);
  draw_info(nt);
}

} // namespace

// From the last position of a page the page scrolls by one item, not by a column.
void down(int nt) {
  INFO_STRU& p = inf[nt];
  if (!can_move(nt) || on_last(nt)) return;
  take_bar(nt);
  if (p.csp + 1 < page(nt)) {
    p.csp++;
    put_bar(nt, false);
    return;
  }
  p.cap++;
  fill_tabl(nt);
  activ_tabl(nt);
  draw_info(nt);
}

void up(int nt) {
  INFO_STRU& p = inf[nt];
  if (!can_move(nt) || on_first(nt)) return;
  take_bar(nt);
  bool scrolled = p.csp == 0;
  if (scrolled)
    p.cap--;
  else
    p.csp--;
  put_bar(nt, scrolled);
}

void right(int nt) {
  INFO_STRU& p = inf[nt];
  int w = page(nt);
  if (!can_move(nt) || on_last(nt)) return;
  take_bar(nt);
  if (p.csp + p.nr < w) {
    p.csp = std::min(p.csp + p.nr, p.load - 1 - p.cap);
    put_bar(nt, false);
    return;
  }
  p.cap += p.nr;
  if (p.cap + w > p.load) {
    p.cap = p.load - w;
    p.csp = w - 1;
    if (p.cap < 0) p.cap = 0, p.csp = p.load - 1;
  }
  put_bar(nt, true);
}

// From the first column the page scrolls back by a column; on reaching the top the bar goes to
// the first item, not to the same row.
void left(int nt) {
  INFO_STRU& p = inf[nt];
  if (!can_move(nt) || on_first(nt)) return;
  take_bar(nt);
  if (p.csp >= p.nr) {
    p.csp -= p.nr;
    put_bar(nt, false);
    return;
  }
  p.cap -= p.nr;
  if (p.cap <= 0) p.cap = 0, p.csp = 0;
  put_bar(nt, true);
}

void pgdn(int nt) {
  INFO_STRU& p = inf[nt];
  int w = page(nt);
  if (!can_move(nt)) return;
  take_bar(nt);
  if (p.cap + w >= p.load) {
    p.csp = p.load - 1 - p.cap;
    put_bar(nt, false);
    return;
  }
  p.cap += w;
  if (p.cap + w < p.load) {
    p.csp = 0;
  } else {
    p.cap = p.load - w;
    p.csp = w - 1;
  }
  put_bar(nt, true);
}

void pgup(int nt) {
  INFO_STRU& p = inf[nt];
  int w = page(nt);
  if (!can_move(nt)) return;
  take_bar(nt);
  if (p.cap == 0) {
    p.csp = 0;
    put_bar(nt, false);
    return;
  }
  if (p.cap - w > 0) {
    p.cap -= w;
    p.csp = w - 1;
  } else {
    p.csp = std::min(w - 1, p.cap + p.csp);
    p.cap = 0;
  }
  put_bar(nt, true);
}

void home(int nt) {
  INFO_STRU& p = inf[nt];
  if (!can_move(nt)) return;
  take_bar(nt);
  p.cap = p.csp = 0;
  put_bar(nt, true);
}

void end(int nt) {
  INFO_STRU& p = inf[nt];
  int w = page(nt);
  if (!can_move(nt)) return;
  take_bar(nt);
  if (p.load < w) {
    p.cap = 0;
    p.csp = p.load - 1;
  } else {
    p.cap = p.load - w;
    p.csp = w - 1;
  }
  put_bar(nt, true);
}
