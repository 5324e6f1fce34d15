// Notes a diskette carries for its own files: DESCRIPT.ION, a hidden file with one line per file
// of its directory (the name, a blank, the description), and FILE_ID.DIZ, the description of
// the package, which goes to the files DESCRIPT.ION leaves out. Both are read through the drive
// as DOS reads any file; one that is missing, damaged or over 64 KB gives no notes.
#pragma once

#include "catalog/item.h"
#include "diskette/drives.h"

#include <cstddef>
#include <string>

constexpr size_t NOTE_FILE_LIMIT = 65536;

// Gives the n items of directory dir (its levels from the root, none for the root) of drive,
// whose notes are blank, the notes its DESCRIPT.ION and FILE_ID.DIZ hold for them, in code page
// 866 as on the diskette, cut to 60 characters; ".." gets none. When dir_note is not null, it
// gets FILE_ID.DIZ's text (60 characters): 1 when there was one, else 0 and it is untouched.
int give_notes(int drive, const DIR_WALK& dir, ITEM_STRU* items, int n, char* dir_note);

// The text of FILE_ID.DIZ as one note: lines joined by a blank, runs of blanks (and tabs)
// made one, control characters dropped, nothing after the DOS end-of-file mark (1Ah); 1 with
// the 60 blank-padded characters in note, 0 when no text is left.
int diz_note(const unsigned char* text, size_t n, char* note);
// Gives each item that a line of DESCRIPT.ION's text names its description, the first line
// for a name winning; the description ends at the line's first control character (where other
// programs keep data of their own after 04h).
void descript_notes(const unsigned char* text, size_t n, ITEM_STRU* items, int count);

// The note an item gets from its long name (60 characters, code page 866): the long name in a
// blank note, or after the description in a note that has room for both with a blank between.
void note_with_long_name(char* note, const std::string& name);
