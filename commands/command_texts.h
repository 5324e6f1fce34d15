// The texts the commands put into their windows: an item's NAME.EXT, a place in the catalog as
// S:\PATH\ (the destination of a copy or move, the part of a deletion), the word for a count.
// A place too long for its window keeps its drive mark and loses the start of its path to "...".
#pragma once

// The longest line a window as wide as the screen can hold (80 columns less frame and shadow).
constexpr int WINDOW_LINE = 70;

// The item's name, a dot and its extension (NAME. without one, ".." as it stands), cut at its
// first blank and ended by a NUL: at most 12 characters.
void item_name_text(char* out /* [13] */, const char* name, const char* ext);
// drive, ':', the path up to its first blank, '\' and tail, NUL-terminated in out[width + 1]. A
// text longer than width becomes the drive, ":\...", and as much of its end as fits.
void place_text(char* out, int width, unsigned char drive, const char* path, const char* tail = "");
// The same text as a field of exactly width characters, blank-padded, for an editor.
void place_field(char* out, int width, unsigned char drive, const char* path);
// Text cut to at most width characters by dropping its start behind "..." after the first keep.
void shorten_start(char* text, int width, int keep);
// "item" for exactly one, else "items".
const char* count_word(int n);
