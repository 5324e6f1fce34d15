// What a mouse press does on the panels: move the bar, select, scroll while held above or below
// the items (at the pace of a held key), enter on a double click, switch the focus; what the
// wheel does; and the pointer picture that tells where a press would scroll. Cells, not pixels;
// item rows are 2 to nr + 1 of each panel.
#include "panels/panel_mouse.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"
#include "screen/mouse.h"
#include "screen/palette.h"
#include "screen/video.h"

namespace {

constexpr unsigned char BAR_OFF = COLOR_PLAIN; // draw_rabbit's "remove the bar"

int panel_under(int x) {
  return x < 40 ? 0 : 1;
}

// The page position of the item column and row under cell (y, x) of panel wnt.
int page_position(int wnt, int y, int x) {
  return inf[wnt].nr * ((x - 40 * wnt - 1) / 13) + y - 2;
}

// The page position of the item under the pointer, or -1 where there is none: off the item
// rows, in the other panel, or past the last item.
int item_under(int wnt, int y, int x) {
  const INFO_STRU& p = inf[wnt];
  if (y < 2 || y > p.nr + 1 || panel_under(x) != wnt) return -1;
  int pos = page_position(wnt, y, x);
  return p.cap + pos < p.load ? pos : -1;
}

void chord() {
  int y, x;
  while (m_event(&y, &x) != 0) cursors_list(2);
  cursors_list(0);
}

// Held on the row above the items: the bar goes to the top of the page and the page scrolls
// back one item at a time, as a held Up would.
void scroll_up(int wnt, int mous) {
  INFO_STRU& p = inf[wnt];
  MOUSE_CELL m;
  MOUSE_REPEAT pace;
  do {
    m = m_event_cell();
    if (!m_repeat_due(&pace)) continue;
    draw_rabbit(wnt, p.csp, BAR_OFF);
    p.csp = 0;
    if (mous == ME_LEFT) toggle_item(wnt, p.cap + p.csp);
    draw_rabbit(wnt, p.csp, ATTR_CYAN);
    up(wnt);
  } while (m.status != 0 && m.y == 1);
}

// Held below the items: the bar goes to the end of the page and the page scrolls on.
void scroll_down(int wnt, int mous) {
  INFO_STRU& p = inf[wnt];
  MOUSE_CELL m;
  MOUSE_REPEAT pace;
  do {
    m = m_event_cell();
    if (!m_repeat_due(&pace)) continue;
    draw_rabbit(wnt, p.csp, BAR_OFF);
    p.csp = p.load < p.nr * 3 ? p.load - 1 : p.nr * 3 - 1;
    if (mous == ME_LEFT) toggle_item(wnt, p.cap + p.csp);
    draw_rabbit(wnt, p.csp, ATTR_CYAN);
    draw_info(wnt);
    down(wnt);
  } while (m.status != 0 && m.y > p.nr + 1);
}

// A double click enters the item when the button is let go over that same item; the tick
// shows while it would.
void confirm_enter(int wnt, int pos) {
  int under;
  MOUSE_CELL m;
  do {
    m = m_event_cell();
    under = item_under(wnt, m.y, m.x);
    cursors_list(under == pos ? 1 : 0);
  } while (m.status != 0);
  if (under == pos) enter(wnt);
}

void press_item(int wnt, int mous, int mouy, int moux) {
  INFO_STRU& p = inf[wnt];
  draw_rabbit(wnt, p.csp, BAR_OFF);
  int pos = page_position(wnt, mouy, moux);
  if (pos > p.load - 1 - p.cap) pos = p.load - 1 - p.cap; // past the last item: the last one
  p.csp = pos;
  if (mous == ME_LEFT) toggle_item(wnt, p.cap + pos);
  if (mous != ME_LEFT && mous != ME_RIGHT && mous != ME_DOUBLE) return;
  draw_rabbit(wnt, pos, ATTR_CYAN);
  draw_info(wnt);
  if (mous == ME_DOUBLE) confirm_enter(wnt, pos);
}

// The panel under column x, made the active one; -1 when it is not shown.
int focus_under(int x) {
  int wnt = panel_under(x);
  if (!(inf[wnt].flagm & PF_SHOWN)) return -1;
  if (!(inf[wnt].flagm & PF_ACTIVE)) {
    passiv_tabl(wnt ^ 1);
    activ_tabl(wnt);
  }
  return wnt;
}

} // namespace

int mousepress(int nt, int mous, int mouy, int moux) {
  int wnt = focus_under(moux);
  if (wnt < 0) return nt;
  INFO_STRU& p = inf[wnt];
  if (p.load == 0) return wnt;
  if (mous == ME_CHORD || mous == ME_ALL)
    chord();
  else if (mouy == 1)
    scroll_up(wnt, mous);
  else if (mouy > p.nr + 1)
    scroll_down(wnt, mous);
  else if (mouy >= 2)
    press_item(wnt, mous, mouy, moux);
  return wnt;
}

// The panel under the pointer takes the focus, as a press there would, and its bar moves three
// items a notch, as Up and Down would, selecting nothing.
int mousewheel(int nt, int notches, int mouy, int moux) {
  if (!m_on_screen(mouy, moux) || mouy >= rows) return nt;
  int wnt = focus_under(moux);
  if (wnt < 0) return nt;
  for (int n = 3 * (notches < 0 ? -notches : notches); n > 0; n--)
    notches < 0 ? up(wnt) : down(wnt);
  return wnt;
}

void mouseformcursor(int y, int x) {
  const INFO_STRU& p = inf[panel_under(x)];
  if (!m_on_screen(y, x) || !(p.flagm & PF_SHOWN))
    cursors_list(0);
  else if (y == 1)
    cursors_list(3);
  else if (y >= p.nr + 2 && y <= rows - 2)
    cursors_list(4);
  else
    cursors_list(0);
}
