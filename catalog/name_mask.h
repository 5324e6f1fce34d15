// The name mask of selecting (+ and -) and of Find: an 8-character name pattern and a
// 3-character extension pattern, as namesplit splits a mask such as *.* or DOOM.EX*.
#pragma once

// 1 when name (8) and ext (3) fit the patterns: each field is compared position by position up
// to the first '*' of its pattern, which frees the rest of that field. A blank is an ordinary
// character and '?' is only itself: a single * matches names without extension. Case matters
// unless any_case is set (Find: files copied from a diskette are kept in lower case, and a user
// looks for DOOM.EXE as often as for doom.exe).
int mask_fits(const char* name, const char* ext, const char* mask_name, const char* mask_ext,
              bool any_case = false);
