// Building the window texts of the commands from blank-padded fields. Every text is cut so that
// the window that shows it stays on the screen: at its start, where a deep path is least telling.
#include "commands/command_texts.h"
#include "base/blank_strings.h"

#include <cstring>

void item_name_text(char* out, const char* name, const char* ext) {
  char merged[14];
  std::memset(merged, ' ', sizeof merged);
  namemerg(merged, name, ext);
  blnend(merged);
  std::memcpy(out, merged, std::strlen(merged) + 1);
}

void shorten_start(char* text, int width, int keep) {
  int len = static_cast<int>(std::strlen(text));
  if (len <= width) return;
  int tail = width - keep - 3;
  std::memmove(text + keep + 3, text + len - tail, static_cast<size_t>(tail) + 1);
  std::memcpy(text + keep, "...", 3);
}

void place_text(char* out, int width, unsigned char drive, const char* path, const char* tail) {
  char full[2 + 79 + 1 + 80 + 1];
  int n = 0;
  full[n++] = static_cast<char>(drive);
  full[n++] = ':';
  int len = blnlen(path, 79);
  std::memcpy(full + n, path, static_cast<size_t>(len));
  n += len;
  full[n++] = '\\';
  size_t tlen = std::strlen(tail);
  if (tlen > 80) tlen = 80;
  std::memcpy(full + n, tail, tlen);
  full[n + static_cast<int>(tlen)] = 0;
  shorten_start(full, width, 3); // "S:\" stays, so the second character is still the colon
  std::memcpy(out, full, std::strlen(full) + 1);
}

void place_field(char* out, int width, unsigned char drive, const char* path) {
  place_text(out, width, drive, path);
  size_t len = std::strlen(out);
  std::memset(out + len, ' ', static_cast<size_t>(width) - len);
  out[width] = 0;
}

const char* count_word(int n) {
  return n == 1 ? "item" : "items";
}
