// The mouse: the driver's polled status (1 left, 2 right, 4 middle) and pointer in pixels, 8 to
// a cell; inmouse turns it into event codes with double clicks of a working button; the five
// pointer pictures. Panel actions of the mouse are in panels/panel_mouse.h.
#pragma once

// Event codes of inmouse.
enum {
  ME_NONE = 0,
  ME_LEFT = 1,
  ME_RIGHT = 2,
  ME_CHORD = 3,
  ME_MIDDLE = 4,
  ME_ALL = 7,
  ME_DOUBLE = 9
};

int m_event(int* y, int* x);
// The wheel's notches read with the last status (negative up, positive down), as a wheel
// driver gives them with its button status.
int m_wheel();
// The pointer in cells, with the button status and the wheel's notches.
struct MOUSE_CELL {
  int status, y, x, wheel;
};
MOUSE_CELL m_event_cell();
// Whether a cell is on the 80 x 25 grid: a terminal larger than the grid reports the pointer
// beyond it, where nothing acts.
bool m_on_screen(int y, int x);
// A held press that repeats as a held key does: one step at once, then after half a second ten
// steps a second. m_repeat_due says whether a step is due now (always on its first call).
struct MOUSE_REPEAT {
  long last = 0; // hundredths of the hour of the last step
  int steps = 0;
};
bool m_repeat_due(MOUSE_REPEAT* r);
void m_draw_cursorg(int y, int x, unsigned int* picture);
void cursors_list(int numb);
int inmouse(int* y, int* x, int* work_button);
// The buttons inmouse saw at its last call. A window opened by that press (the menu from the
// top row) starts with them held, so that a release that came in the same read as the press
// ends the click as a slower one would.
int m_held_buttons();
// Waits until the buttons are let go; the function key under the pointer then, or 0 when it
// was let go off the grid.
int mousefunkey(int y, int x);
// Forgets the click memory of inmouse (for tests starting afresh).
void inmouse_reset();
