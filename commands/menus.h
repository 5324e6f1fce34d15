// Menu items and the two ways of choosing among them: the pull-down menu's rows and columns
// (draw_menu, whose hot-key colour is a mask on the item's attribute) and the chooser over items
// placed anywhere (barorpad_menu, whose hot-key colour is a colour of its own).
#pragma once

struct COMMAND;

// One item of a bar, a pad or a row of buttons. Its mouse area runs from column x to x + the
// length of its text, one column beyond the text.
struct MENU {
  const char* item; // shown character for character, with its own leading and trailing blanks
  char hotk;        // typed as itself or as itself + 32; every equal character is coloured
  int y, x;
};

// Items 0 to nmen - 1 of men, item chc in light and the others in dark, each followed by one
// blank cell; a character equal to its item's hot key gets the attribute ANDed with hotk.
void draw_menu(const MENU* men, int nmen, int chc, int light, int dark, int hotk);
// One item in attri, its hot-key characters in (attri OR attrh) AND (attrh + F0h).
void draw_barorpad_item(int y, int x, const char* item, char hotk, int attri, int attrh);
// Chooses one of numb items, starting on chc: colors[1] the current one, colors[2] the others,
// colors[3] hot keys. A cancel (Esc, a release off the current item) gives numb - 1. A key
// without a character whose scan code is in end_scans ends the choice too: *ended_by is then its
// scan code (else 0), and the current item is returned.
int barorpad_menu(const MENU* list, int numb, const int* colors, int chc,
                  const char* end_scans = nullptr, unsigned char* ended_by = nullptr);
// Whether the pointer's cell (y, x) is on the item: its row, from x to x + its length.
bool menu_item_at(const MENU& m, int y, int x);
// The pull-down menu without running its choice: the command chosen, or nullptr when it was
// closed without one (Esc, a release over nothing). key_f9 runs what this returns.
const COMMAND* pull_down();
