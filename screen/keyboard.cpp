// Key codes and the editing primitives on fields: a keyboard word becomes the program's key
// code, and single characters are deleted from or inserted into a fixed-width field.
#include "screen/keyboard.h"
#include "platform/console.h"

#include <cstring>

namespace {

// Keys with a character code that the program acts on; every other character is 0.
int character_code(signed char c) {
  switch (c) {
  case 2: return KC_CTRL_B;
  case 6: return KC_CTRL_F;
  case 8: return KC_BACKSPACE;
  case 9: return KC_TAB;
  case 13: return KC_ENTER;
  case 27: return KC_ESC;
  case 43: return KC_PLUS;
  case 45: return KC_MINUS;
  default: return KC_NONE;
  }
}

// Scan codes 59 to 113 are the function keys and the cursor block; the gaps are the keypad's
// Num Lock, Scroll Lock, grey minus, centre and grey plus, which have no code of their own.
// Ctrl+PgDn and Ctrl+PgUp, beyond that range, change the image in a drive.
int scan_code(unsigned char s) {
  if (s == KC_CTRL_PGDN || s == KC_CTRL_PGUP) return s;
  if (s < 59 || s > 113) return KC_NONE;
  if (s == 69 || s == 70 || s == 74 || s == 76 || s == 78) return KC_NONE;
  return s;
}

} // namespace

key read_key() {
  key k;
  k.i = bios_key_read();
  return k;
}

key prompt_key() {
  key k = read_key();
  mouse_drop_changes();
  return k;
}

int inkey() {
  return key_code(read_key());
}

int key_code(key k) {
  if (k.ch[0] != 0) return character_code(static_cast<signed char>(k.ch[0]));
  return scan_code(static_cast<unsigned char>(k.ch[1]));
}

void del_char(char* p, int pos, int direct) {
  int len = static_cast<int>(std::strlen(p));
  int lost = direct == 0 ? pos : pos - 1; // position of the character that goes
  if (lost < 1 || lost > len) return;
  std::memmove(p + lost - 1, p + lost, static_cast<size_t>(len - lost));
  p[len - 1] = ' ';
}

void ins_char(char* p, int pos, char ch) {
  int len = static_cast<int>(std::strlen(p));
  if (pos < 1 || pos > len) return;
  std::memmove(p + pos, p + pos - 1, static_cast<size_t>(len - pos));
  p[pos - 1] = ch;
}

void replace_char(char* p, int pos, char ch) {
  int len = static_cast<int>(std::strlen(p));
  if (pos >= 1 && pos < len) p[pos - 1] = ch;
}
