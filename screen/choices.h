// Answering a message window: a row of buttons, a field with buttons, and the pick list (pad).
// Button lists are arrays of texts ended by an empty text; results are the 0-based index of the
// chosen button, -1 for cancel.
#pragma once

#include "screen/mouse.h"
#include "screen/windows.h"

int get_chc(WINDW* ws, const char** menu, int lattr);
// get_chc where a letter of `letters` (one a button, in their order; either case) chooses that
// button at once.
int get_chc_letters(WINDW* ws, const char** menu, int lattr, const char* letters);
// The button row that get_chc and get_str_chc share, for other windows with buttons: where
// each button lies on the window's line ye - 3, drawn with `choice` in the highlight attribute.
constexpr int MAX_BUTTONS = 20;
struct Buttons {
  const char** text;
  int n = 0;
  int row = 0;
  int start[MAX_BUTTONS], end[MAX_BUTTONS];
};
Buttons place_buttons(const WINDW* ws, const char** menu);
void draw_buttons(const Buttons& b, int choice, int plain, int highlight);
// The button under cell (y, x), or -1.
int button_at(const Buttons& b, int y, int x);
// One poll of the mouse over the button row: a press (left or right) over a button makes it
// *choice (BM_ON_BUTTON); the release that ends a press is BM_RELEASED, with where it happened
// in *m; the pointer shows the tick over a button while pressed.
enum { BM_NONE, BM_ON_BUTTON, BM_RELEASED };
int button_mouse(const Buttons& b, int* choice, bool* pressed, MOUSE_CELL* m);
// The single line at ye - 4 that parts a window's fields from its buttons.
void draw_separator(const WINDW* ws);
int get_str_chc(WINDW* ws, const char** menu, char* repl, int lattr);
int pad(int y, int x, const char** menu, int* bulf, int count, const char* keys, int sel, int uns,
        int nvs, int border, int strpos);
int get_resp_pad(int y, int x, const char** menu, int* bulf, int count, const char* keys,
                 int colors, int coloru, int colorn, int strpos);
void display_pad(int y, int x, const char** menu, int count, int colors);
int maxlen(const char** arr, int count);
int is_in(const char* s, char c);
