// The Find window: a name mask field and a text field over the buttons " Find " and " Cancel ",
// grey with the fields in 30h; and the warnings a search can end with. Fields are blank-padded,
// NUL-ended texts of FIND_MASK_LEN and FIND_TEXT_LEN characters, edited in place; the text field
// shows FIND_TEXT_SHOWN of them at a time and scrolls with the cursor.
#pragma once

#include "screen/windows.h"

constexpr int FIND_MASK_LEN = 12;
constexpr int FIND_TEXT_LEN = 60; // as long as a note, as tavorn-fbd find takes it
constexpr int FIND_TEXT_SHOWN = 20;

// Draws the window; the caller closes it with clear_msg.
void draw_find(WINDW* ws);
// Runs the window until the user starts the search (1: Enter in a field, or " Find ") or leaves
// it (0: Esc, " Cancel ", or a mouse button let go off the fields and the buttons). Tab and
// Shift+Tab go round the fields and the buttons, Up and Down between the fields and the row.
int get_find(WINDW* ws, char* mask, char* text);
// "Nothing found", answered with " Ok ".
void warn_nothing_found();
// The catalog could not be read to its end: what was found before is listed.
void warn_search_cut_short();
