// The list window: its frame, heading and lines over a saved copy of the screen, and the loop
// that moves its bar. The bar always stays within the lines shown; the lines shown scroll by one
// when the bar passes their edge, as a panel's page does.
#include "screen/list_window.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/palette.h"
#include "screen/video.h"
#include "screen/windows.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int TOP = 2; // the window's first row (a blank margin above the frame)

// The window's place and the bar. Rows: TOP margin, TOP + 1 frame and title, TOP + 2 heading,
// TOP + 3 a single line, then the entries, the frame, a margin and the shadow.
struct List {
  const char* const* lines;
  int count;
  int width;
  int yb = 0, xb = 0, ye = 0, xe = 0; // the saved rectangle, shadow included
  int y0 = 0, x0 = 0;                 // the first entry's row and column
  int top = 0, cur = 0;
  const int* keys = nullptr; // the caller's keys that choose, ended by 0
  int key = 0;               // the key that chose
};

List place_list(const char* heading, const char* const* lines, int count) {
  List l{lines, count, std::min(static_cast<int>(std::strlen(heading)), LIST_WIDTH)};
  l.yb = TOP;
  l.ye = TOP + LIST_ROWS + 6;
  l.xb = (SCREEN_COLS - (l.width + 10)) / 2;
  l.xe = l.xb + l.width + 9;
  l.y0 = TOP + 4;
  l.x0 = l.xb + 4;
  return l;
}

void draw_frame(const List& l, const char* title, const char* heading) {
  fill_window(l.yb, l.xb, l.ye - 1, l.xe - 2, ' ', ATTR_WHITE);
  draw_border(l.yb + 1, l.xb + 2, l.ye - 2, l.xe - 4, ATTR_WHITE, BORDER_DOUBLE);
  draw_shadow(l.yb, l.xb, l.ye - 1, l.xe - 2);
  write_string_center(l.yb + 1, l.xb + 3, l.xe - 5, title, ATTR_WHITE);
  write_string(l.yb + 2, l.x0, heading, ATTR_WHITE);
  int y = l.yb + 3;
  write_char(y, l.xb + 2, '\xC7', ATTR_WHITE);                                     // ╟
  for (int x = l.xb + 3; x <= l.xe - 5; x++) write_char(y, x, '\xC4', ATTR_WHITE); // ─
  write_char(y, l.xe - 4, '\xB6', ATTR_WHITE);                                     // ╢
}

// An entry's row: its text between a blank on each side, all in the bar's colour under the bar.
void draw_entry(const List& l, int k) {
  int i = l.top + k, y = l.y0 + k, attr = i == l.cur ? ATTR_CYAN : ATTR_WHITE;
  fill_window(y, l.x0 - 1, y, l.x0 + l.width, ' ', i < l.count ? attr : ATTR_WHITE);
  if (i >= l.count) return;
  char text[LIST_WIDTH + 1];
  int n = std::min(static_cast<int>(std::strlen(l.lines[i])), l.width);
  std::memcpy(text, l.lines[i], static_cast<size_t>(n));
  text[n] = 0;
  write_string(y, l.x0, text, attr);
}

void draw_entries(const List& l) {
  for (int k = 0; k < LIST_ROWS; k++) draw_entry(l, k);
}

// The bar to entry i (kept within the list), the lines shown following it.
void move_to(List& l, int i) {
  l.cur = std::clamp(i, 0, l.count - 1);
  if (l.cur < l.top) l.top = l.cur;
  if (l.cur >= l.top + LIST_ROWS) l.top = l.cur - LIST_ROWS + 1;
  draw_entries(l);
}

// A page on or back: the lines shown and the bar move together, and stop at the list's ends.
void page(List& l, int dir) {
  l.top = std::clamp(l.top + dir * LIST_ROWS, 0, std::max(l.count - LIST_ROWS, 0));
  move_to(l, l.cur + dir * LIST_ROWS);
}

// Where a cell lies: 0 an entry row, -1 above the entries, 1 below them, 2 outside the window.
int region(const List& l, int y, int x) {
  if (x < l.xb || x > l.xe - 2 || y < l.yb || y > l.ye - 1) return 2;
  if (y < l.y0) return -1;
  if (y >= l.y0 + LIST_ROWS) return 1;
  return 0;
}

// Held above or below the entries, the bar goes to the edge of the lines shown and the list
// scrolls one entry at a time at the pace of a held key, as a panel's page does.
void hold_scroll(List& l, int dir) {
  MOUSE_CELL m;
  MOUSE_REPEAT pace;
  do {
    m = m_event_cell();
    if (!m_repeat_due(&pace)) continue;
    l.cur = dir < 0 ? l.top : std::min(l.top + LIST_ROWS - 1, l.count - 1);
    move_to(l, l.cur + dir);
  } while (m.status != 0 && region(l, m.y, m.x) == dir);
}

// A double click chooses the entry when the button is let go over that same entry.
bool confirm(const List& l, int i) {
  MOUSE_CELL m;
  int under;
  do {
    m = m_event_cell();
    under = region(l, m.y, m.x) == 0 ? l.top + m.y - l.y0 : -1;
    cursors_list(under == i ? 1 : 0);
  } while (m.status != 0);
  cursors_list(0);
  return under == i;
}

// A mouse event: the entry chosen, or -1 to go on.
int list_mouse(List& l, int ev, int y, int x) {
  int where = region(l, y, x);
  cursors_list(where == -1 ? 3 : where == 1 ? 4 : 0);
  if (ev != ME_LEFT && ev != ME_RIGHT && ev != ME_DOUBLE) return -1;
  if (where == -1 || where == 1) { // a quick second press there scrolls as the first did
    hold_scroll(l, where);
    return -1;
  }
  if (where != 0) return -1;
  move_to(l, l.top + y - l.y0);
  if (ev != ME_DOUBLE || !confirm(l, l.cur)) return -1;
  l.key = KC_ENTER;
  return l.cur;
}

// A key: the entry chosen, -2 for Esc, or -1 to go on.
int list_key(List& l, int code) {
  switch (code) {
  case KC_UP: move_to(l, l.cur - 1); break;
  case KC_DOWN: move_to(l, l.cur + 1); break;
  case KC_PGUP: page(l, -1); break;
  case KC_PGDN: page(l, 1); break;
  case KC_HOME: move_to(l, 0); break;
  case KC_END: move_to(l, l.count - 1); break;
  case KC_ENTER: l.key = KC_ENTER; return l.cur;
  case KC_ESC: return -2;
  default: break;
  }
  for (const int* k = l.keys; k && *k; k++)
    if (*k == code) {
      l.key = code;
      return l.cur;
    }
  return -1;
}

int run_list(List& l) {
  for (;;) {
    // The left button is the working one here, so that a left double click chooses.
    int y, x, work = 1;
    int ev = inmouse(&y, &x, &work);
    int wheel = m_wheel();
    int chosen = list_mouse(l, ev, y, x);
    if (chosen >= 0) return chosen;
    if (wheel != 0) move_to(l, l.cur + wheel); // one entry a notch, as Up and Down
    if (!bios_key_waiting()) continue;
    chosen = list_key(l, inkey());
    if (chosen != -1) return chosen < 0 ? -1 : chosen;
  }
}

} // namespace

int list_window(const char* title, const char* heading, const char* const* lines, int count) {
  int key;
  return list_window_keys(title, heading, lines, count, 0, nullptr, &key);
}

int list_window_keys(const char* title, const char* heading, const char* const* lines, int count,
                     int start, const int* keys, int* key) {
  *key = 0;
  if (count <= 0) return -1;
  List l = place_list(heading, lines, count);
  l.keys = keys;
  l.cur = std::clamp(start, 0, count - 1);
  l.top = std::max(0, l.cur - LIST_ROWS + 1);
  std::vector<char> saved;
  try {
    saved.resize(static_cast<size_t>((l.ye - l.yb + 1) * (l.xe - l.xb + 1) * 2));
  } catch (const std::bad_alloc&) {
    console_fatal_stdout("Unsufficient memory usage\n");
  }
  save_video(l.yb, l.xb, l.ye, l.xe, saved.data());
  draw_frame(l, title, heading);
  draw_entries(l);
  int chosen = run_list(l);
  *key = chosen >= 0 ? l.key : 0;
  cursors_list(0);
  restore_video(l.yb, l.xb, l.ye, l.xe, saved.data());
  return chosen;
}
