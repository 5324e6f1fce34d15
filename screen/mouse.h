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
// The pointer in cells, with the button status.
struct MOUSE_CELL {
  int status, y, x;
};
MOUSE_CELL m_event_cell();
void m_draw_cursorg(int y, int x, unsigned int* picture);
void cursors_list(int numb);
int inmouse(int* y, int* x, int* work_button);
int mousefunkey(int y, int x);
// Forgets the click memory of inmouse (for tests starting afresh).
void inmouse_reset();
