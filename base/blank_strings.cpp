// Blank-padded text and 8.3 names. A blank ends a text; NUL is an ordinary byte here, so the
// copies stop only at a blank or at their count, and the callers keep a blank inside each buffer.
#include "base/blank_strings.h"

#include <cstring>

void blncpy(char* targ, const char* dest, int count) {
  for (int i = 0; i < count && dest[i] != ' '; i++) targ[i] = dest[i];
}

void blncat(char* targ, const char* dest, int count) {
  while (*targ != ' ') targ++;
  blncpy(targ, dest, count);
}

void blnend(char* targ) {
  while (*targ != ' ') targ++;
  *targ = '\0';
}

int blncmp(const char* targ, const char* dest, int count) {
  for (int i = 0;; i++) {
    if (i == count) return 1; // first, so that nothing past the count is read
    if (targ[i] == ' ' && dest[i] == ' ') return 1;
    if (targ[i] != dest[i]) return 0;
  }
}

static void fill_blanks(char* p, int n) {
  for (int i = 0; i < n; i++) p[i] = ' ';
}

// Copies the name part of a NAME.EXT text into the 8-byte field; returns how far it read.
static int copy_name_part(char* name, const char* src) {
  int i = 0;
  while (i < 8 && src[i] != ' ' && src[i] != '\0' && src[i] != '.') {
    name[i] = src[i];
    i++;
  }
  return i;
}

int blnsame(const char* field, const char* text, int len, int width) {
  return std::memcmp(field, text, static_cast<size_t>(len)) == 0 &&
         (len == width || field[len] == ' ');
}

void namesplit(const char* fullname, char* name, char* ext) {
  fill_blanks(name, 8);
  fill_blanks(ext, 3);
  if (fullname[0] == '.') {
    blncpy(name, fullname, 8);
    return;
  }
  const char* p = fullname + copy_name_part(name, fullname);
  if (*p == '.') p++;
  for (int i = 0; i < 3 && p[i] != ' ' && p[i] != '\0'; i++) ext[i] = p[i];
}

void namemerg(char* targ, const char* dst1, const char* dst2) {
  fill_blanks(targ, 12);
  if (dst1[0] == '.') {
    blncpy(targ, dst1, 8);
    return;
  }
  int n = copy_name_part(targ, dst1);
  targ[n++] = '.';
  for (int i = 0; i < 3 && dst2[i] != ' ' && dst2[i] != '\0'; i++) targ[n++] = dst2[i];
}
