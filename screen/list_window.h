// A list over the screen's middle: a grey framed window with its title on the top frame, a
// heading, and LIST_ROWS lines of entries under a cursor bar that keys, the wheel and the mouse
// move. The screen beneath is saved while it shows and put back when it closes.
#pragma once

constexpr int LIST_ROWS = 14;  // entries shown at once
constexpr int LIST_WIDTH = 66; // the widest heading and entries that fit

// Runs the list of `count` entries, each as wide as `heading` (at most LIST_WIDTH characters);
// title carries its own blanks, as window titles do. Up, Down, PgUp, PgDn, Home, End and the
// wheel (one entry a notch) move the bar; a press above or below the entries scrolls while held,
// at the pace of a held key; a click puts the bar on an entry. Returns the entry chosen by Enter
// or a left double click, or -1 on Esc.
int list_window(const char* title, const char* heading, const char* const* lines, int count);
// The same list with keys of the caller's: any key of `keys` (ended by 0) chooses the entry
// under the bar as Enter does, and *key says which key chose it (KC_ENTER for Enter and a
// double click). The bar starts on entry `start`.
int list_window_keys(const char* title, const char* heading, const char* const* lines, int count,
                     int start, const int* keys, int* key);
