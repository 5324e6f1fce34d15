// The help file tavorn.hlp: every byte is the text's byte plus HELP_SCRAMBLE, modulo 256.
// Unscrambled it is a preamble that is never shown, then pages: page n starts after a byte of
// value n and holds CR LF lines; a line starting with '-' is not shown; a page ends with FF.
#pragma once

#include <string>

constexpr unsigned char HELP_SCRAMBLE = 0x6B;
constexpr int HELP_PAGES = 9;  // markers 1 to 9: 10, 12 and 13 are LF, FF and CR
constexpr int HELP_ROWS = 17;  // shown lines on a page
constexpr int HELP_WIDTH = 50; // characters in a line
constexpr char HELP_FF = 12;

// Where the help file is looked for when the current directory has none: the copy installed
// with the program (share/tavorn/tavorn.hlp beside its bin folder). Tests may point it
// elsewhere.
extern std::string installed_help;

// Opens tavorn.hlp of the current directory, else the installed copy; -1 when neither is a file
// that can be read.
int open_help();
// 1 and the next unscrambled byte of file fcn in ch, or 0 at the end of the file or when the
// file cannot be read (ch untouched). numb is always 1 and is not read.
int readch(int fcn, char* ch, int numb);
// Back to the file's first byte, with the buffer emptied.
void restart_help(int fcn);
