// The mouse driver read by polling, its events with double clicks of a working button, and
// the key bar read back by the mouse. Positions come from the driver in pixels, 8 to a cell.
#include "screen/mouse.h"
#include "platform/console.h"
#include "platform/system.h"

namespace {

constexpr long HOUR = 360000;     // hundredths in the clock's cycle
constexpr long DOUBLE_CLICK = 30; // hundredths between the first click and the second press
// The keyboard's typematic defaults: the delay before a held key repeats, and its rate.
constexpr long REPEAT_DELAY = 50; // hundredths
constexpr long REPEAT_EVERY = 10; // hundredths

// What inmouse saw at its previous call, shared by every caller so that a click seen by one
// counts toward a double click seen by the next. 3 is no working button, so the first press
// never completes a double click.
int oldy, oldx, state;
int last_button_pressed = 3;
long last_time;

// Hundredths from `then` to `now` on the hourly clock, across the turn of the hour too.
long since(long then, long now) {
  return ((now - then) % HOUR + HOUR) % HOUR;
}

int working_button_event(int wb, int oldstate, bool moved) {
  long now = clock_hundredths();
  if (last_button_pressed == wb && oldstate == 0 && !moved &&
      since(last_time, now) < DOUBLE_CLICK) {
    last_time = 0;
    last_button_pressed = 0;
    return ME_DOUBLE;
  }
  last_time = now;
  if (!moved && oldstate != 0) return ME_NONE;
  last_button_pressed = wb;
  return wb;
}

int other_event(int oldstate, bool moved) {
  switch (state) {
  case 1:
  case 2:
  case 4: last_button_pressed = state; return moved || oldstate == 0 ? state : ME_NONE;
  case 3:
  case 7: last_button_pressed = state; return state;
  default: return ME_NONE; // nothing down, or the middle button with another
  }
}

} // namespace

int m_event(int* y, int* x) {
  return mouse_read(y, x);
}

int m_wheel() {
  return mouse_wheel();
}

MOUSE_CELL m_event_cell() {
  MOUSE_CELL m;
  m.status = m_event(&m.y, &m.x);
  m.y /= 8;
  m.x /= 8;
  m.wheel = m_wheel();
  return m;
}

bool m_on_screen(int y, int x) {
  return y >= 0 && y < SCREEN_ROWS && x >= 0 && x < SCREEN_COLS;
}

bool m_repeat_due(MOUSE_REPEAT* r) {
  long now = clock_hundredths();
  if (r->steps > 0 && since(r->last, now) < (r->steps == 1 ? REPEAT_DELAY : REPEAT_EVERY))
    return false;
  r->last = now;
  r->steps++;
  return true;
}

int inmouse(int* y, int* x, int* work_button) {
  if (*work_button > 2) *work_button = 2;
  if (*work_button < 1) *work_button = 1;
  int oldstate = state;
  int py, px;
  state = m_event(&py, &px);
  *y = py / 8;
  *x = px / 8;
  bool moved = *y != oldy || *x != oldx;
  int result = state == *work_button ? working_button_event(*work_button, oldstate, moved)
                                     : other_event(oldstate, moved);
  oldy = *y;
  oldx = *x;
  return result;
}

int m_held_buttons() {
  return state;
}

void inmouse_reset() {
  oldy = oldx = state = 0;
  last_button_pressed = 3;
  last_time = 0;
}

// The key bar gives each of the ten function keys eight columns; the key is taken where the
// button is let go.
int mousefunkey(int, int) {
  int y, x;
  while (m_event(&y, &x) != 0) {
  }
  if (!m_on_screen(y / 8, x / 8)) return 0;
  return 59 + (x / 8) / 8;
}
