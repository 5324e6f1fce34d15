// Entering and storing one item: the three dialogs that take its box, disk and note, and the
// store that inserts a prepared record or, when a live one of the same place and name exists,
// asks before writing over it.
#pragma once

#include "catalog/record.h"

// Store modes of mkfile.
enum { MK_COPY = 0, MK_INPUT = 1, MK_EDIT = 2 };

// Stores outbuff (every field the caller knows filled in). 1 when it was written, 0 when the
// user declined or left a dialog with Esc, -1 when the write failed (the error has been shown:
// the command stops there).
int mkfile(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len, int chc);
// The box, disk and note dialogs titled head; 1 when all three ended with Enter (outbuff is
// then stamped with the present date and time), 0 at the first Esc, whose field is not taken.
int getrecs(FILE_ZAP* out, const char* head);
