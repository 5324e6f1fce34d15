// Code page 866, the program's character set, and Unicode: all 256 codes have a glyph of
// width 1 (00h shows as a blank, 01h-1Fh and 7Fh as the PC's symbols).
#pragma once

#include <cstddef>
#include <string>

char32_t cp866_to_unicode(unsigned char c);
std::string cp866_to_utf8(unsigned char c);
// One UTF-8 character from the n bytes at p: its length in bytes, 0 when the bytes end before
// the character does, -1 when they are not UTF-8 (a stray byte, an overlong form, past U+10FFFF).
long utf8_decode(const unsigned char* p, size_t n, char32_t* u);
// The code page 866 byte for a Unicode character, or -1 when it has none.
int unicode_to_cp866(char32_t u);
// A UTF-8 text in code page 866; characters without a code become '?'.
std::string utf8_to_cp866(const std::string& utf8);
std::string cp866_text_to_utf8(const std::string& cp866);
