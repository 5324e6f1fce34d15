// The program's one table of commands: for each, the key codes that run it, its key-bar labels
// on a BASE and on a DISK table, its menu text, hot key and pad, a one-line summary for the usage
// text, and its handler. The main loop's dispatch, the key bar and the menu all read it, so a new
// command is one row; a row without a key is a command that only the menu offers.
#pragma once

// The pads of the pull-down menu, one under each bar item from the left (bar item pad - 1); a
// pad lists its rows in the order of the table. Options holds the commands of no other pad
// (Find, the image changer, the Boxes window), each with its key shown.
enum { PAD_NONE, PAD_LEFT, PAD_FILES, PAD_COMMANDS, PAD_OPTIONS, PAD_RIGHT };

struct COMMAND {
  int key;              // key code (screen/keyboard.h) that runs it
  int key2;             // a second key code, or 0
  int bar;              // its key on the key bar, 1 to 10, or 0
  const char* label[2]; // key-bar labels (6 characters) on a BASE and on a DISK table, or nullptr
  const char* menu;     // its item text in the pull-down menu, or nullptr
  char hotk;            // the menu item's hot key
  const char* keys;     // the keys as a user types them, for the usage text
  const char* summary;  // what it does, in a few words, for the usage text
  int (*run)(int nt);   // runs it for the active panel nt; returns the active panel afterwards
  int pad = PAD_NONE;   // the pull-down pad that lists it
};

extern const COMMAND command_table[];
extern const int command_count;

// The command a key code runs, or nullptr.
const COMMAND* command_for_key(int key);
// Gives the key bar its labels from the table; called once at start-up.
void install_key_bar();
