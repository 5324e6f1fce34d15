// Key codes and the line editors. inkey turns a keyboard word (character code low, scan code
// high) into the program's key code; the editors work on fields: blank-padded, NUL-terminated
// buffers whose length is the width edited, positions 1-based, length kept constant.
#pragma once

// A keyboard word, seen as its two bytes or whole.
union key {
  char ch[2]; // [0] character code, [1] scan code
  unsigned short i;
};

// The program's key codes.
enum {
  KC_NONE = 0,
  KC_IDLE = 1,   // the main loop's "nothing to do"
  KC_CTRL_B = 2, // Ctrl+B, character 2: the Boxes window
  KC_CTRL_F = 6, // Ctrl+F, character 6: Find where the desktop keeps Alt+F7
  KC_BACKSPACE = 22,
  KC_MINUS = 23,
  KC_PLUS = 24,
  KC_TAB = 25,
  KC_ENTER = 26,
  KC_ESC = 27,
  KC_F1 = 59, // F1..F10: 59..68
  KC_F9 = 67,
  KC_F10 = 68,
  KC_HOME = 71,
  KC_UP = 72,
  KC_PGUP = 73,
  KC_LEFT = 75,
  KC_RIGHT = 77,
  KC_END = 79,
  KC_DOWN = 80,
  KC_PGDN = 81,
  KC_INS = 82,
  KC_DEL = 83,
  KC_SHIFT_F1 = 84,
  KC_CTRL_F1 = 94,
  KC_CTRL_F2 = 95,
  KC_ALT_F1 = 104,
  KC_ALT_F2 = 105,
  KC_ALT_F7 = 110,
  KC_CTRL_PGDN = 118, // the next image in the drive
  KC_CTRL_PGUP = 132, // the previous one
};

// Scan codes the editors and menus read from raw keyboard words.
enum {
  SC_HOME = 0x47,
  SC_UP = 0x48,
  SC_PGUP = 0x49,
  SC_LEFT = 0x4B,
  SC_RIGHT = 0x4D,
  SC_END = 0x4F,
  SC_DOWN = 0x50,
  SC_PGDN = 0x51,
  SC_DEL = 0x53
};

// Waits for one keystroke and gives its raw keyboard word, as the editors and menus read it.
key read_key();
// The same for a prompt that reads only the keyboard (the line editors, the retry prompt):
// clicks made while it waited are dropped, so that they do nothing once it closes.
key prompt_key();
int inkey();
// The key code of a keyboard word, as inkey gives it.
int key_code(key k);
void del_char(char* p, int pos, int direct);
void ins_char(char* p, int pos, char ch);
void replace_char(char* p, int pos, char ch);
// One key of the one-line editor other than Enter and Esc: Backspace, Del, Left, Right or a
// character inserted, on field p of length len with the cursor at *xc; other keys do nothing.
void edit_line_key(char* p, int len, int* xc, key k);
int getstr(int y, int x, char* p, int attr);
int getstr_long(int y, int x, char* p, int attr);
