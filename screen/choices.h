// Answering a message window: a row of buttons, a field with buttons, and the pick list (pad).
// Button lists are arrays of texts ended by an empty text; results are the 0-based index of the
// chosen button, -1 for cancel.
#pragma once

#include "screen/windows.h"

int get_chc(WINDW* ws, const char** menu, int lattr);
int get_str_chc(WINDW* ws, const char** menu, char* repl, int lattr);
int pad(int y, int x, const char** menu, int* bulf, int count, const char* keys, int sel, int uns,
        int nvs, int border, int strpos);
int get_resp_pad(int y, int x, const char** menu, int* bulf, int count, const char* keys,
                 int colors, int coloru, int colorn, int strpos);
void display_pad(int y, int x, const char** menu, int count, int colors);
int maxlen(const char** arr, int count);
int is_in(const char* s, char c);
