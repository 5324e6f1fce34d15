// Blank-padded text: fixed-width fields with no terminator, where a blank (20h) ends the text
// and NUL is an ordinary byte; case matters. `targ` is written (or compared first), `dest` read.
// 8.3 names: an 8-byte name and a 3-byte extension, or a 12-byte merged NAME.EXT.
#pragma once

#include <cstdint>
#include <cstring>

void blncpy(char* targ, const char* dest, int count);
void blncat(char* targ, const char* dest, int count);
void blnend(char* targ);
int blncmp(const char* targ, const char* dest, int count);
// The length of a text as blncmp sees it: up to its first blank, at most width. Eight bytes at
// a time, since the index takes it of every record at open: the lowest byte that the XOR with
// blanks turns to zero is the first blank (the borrow can only mark bytes above it).
inline int blnlen(const char* p, int width) {
  int i = 0;
  for (; i + 8 <= width; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    w ^= 0x2020202020202020ull;
    uint64_t zero = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
    if (zero) return i + __builtin_ctzll(zero) / 8;
  }
  while (i < width && p[i] != ' ') i++;
  return i;
}
// blncmp(field, text, width) for a text of length len = blnlen(text, width), known beforehand:
// one memcmp, for scans that hold one text against every record.
int blnsame(const char* field, const char* text, int len, int width);
void namesplit(const char* fullname, char* name, char* ext);
void namemerg(char* targ, const char* dst1, const char* dst2);
