// Entering and storing one item: the three dialogs that take its box, disk and note, and the
// store that inserts a prepared record or, when a live one of the same place and name exists,
// asks before writing over it.
#pragma once

#include "catalog/disk_identity.h"
#include "catalog/record.h"

// Store modes of mkfile.
enum { MK_COPY = 0, MK_INPUT = 1, MK_EDIT = 2 };

// Stores outbuff (every field the caller knows filled in). An item never goes over a part nor
// a part over an item: the user is told that the other kind is there, and nothing is written. 1
// when it was written, 0 when the user declined or left a dialog with Esc, -1 when the write failed
// (the error has been shown: the command stops there).
int mkfile(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len, int chc);
// The box, disk and note dialogs titled head; 1 when all three ended with Enter (outbuff is
// then stamped with the present date and time), 0 at the first Esc, whose field is not taken.
int getrecs(FILE_ZAP* out, const char* head);
// The red window that says why an item cannot be stored or named: title, the item (NAME.EXT or
// S:\PATH\NAME.EXT) and the reason, two lines at most joined by '\n', with an " Ok " button.
void refuse_item(const char* title, const char* item, const char* why);
// refuse_item's reason for a name or a place that the program keeps for its own records
// (reserved_for_program): no command of the user's stores a record there.
constexpr const char RESERVED_WHY[] = "can't be stored: [DISKS]\nis the program's own part.";
// Why a typed name (8 and 3, as namesplit makes them) cannot name an item, as a reason for
// refuse_item, or nullptr when it can.
const char* typed_name_unfit(const char* name, const char* ext);
