// What Copy and Move share: the dialog that names the destination, and the store of one item
// under a progress window whose bar is half full while the item is stored and full for a tenth
// of a second once it has been.
#pragma once

#include "screen/windows.h"

// The destination dialog: title, question and the place of panel ant's part as an editable
// field (63 characters, left in place[64]) over the buttons {button, " Cancel "}. 1 when
// accepted (the button, or Enter in the field); 0 when cancelled, or when the catalog can only
// be read, which is said instead of asking.
int ask_place(WINDW* ws, const char* title, const char* question, const char* button, int ant,
              char* place);
// The same dialog over the buttons given (ended by an empty text, the last one cancelling): the
// button chosen (Enter in the field is the first), or -1 when cancelled or refused.
int ask_place_of(WINDW* ws, const char* title, const char* question, const char** buttons, int ant,
                 char* place);
// Opens the progress window (title, "verb the item", the item's name, "to", its destination in
// panel ant's part, over a blank line of `blank` characters) and stores outbuff in copy mode:
// mkfile's result. The window stays open for the caller to close.
int progress_store(WINDW* ws, const char* title, const char* verb, const char* name, int blank,
                   int ant);
// The item was stored: the bar filled, held for 100 ms.
void progress_stored(WINDW* ws);
