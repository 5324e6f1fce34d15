// Key codes from keyboard words, and the editing primitives on fixed-width fields.
#include "platform/memory_console.h"
#include "screen/keyboard.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Builds a keyboard word with the character in the low byte and the scan code in the high byte:
// word(13, 0x1C) is 0x1C0D. Both must lie in 0 to 255, since a larger character would spill into
// the scan code.
uint16_t word(int ch, int scan) {
  return static_cast<uint16_t>(ch | scan << 8);
}

struct KeyCase {
  const char* key;
  uint16_t word;
  int code;
};

// With a nonzero character the character decides, so both minus keys give 23 despite different
// scan codes. With character 0 the scan code itself is the result where accepted, as 0x76 gives
// 118, and otherwise 0. Ordinary letters and digits also give 0.
const KeyCase key_cases[] = {
    {"a", word('a', 0x1E), 0},
    {"digit 5", word('5', 0x06), 0},
    {"Cyrillic a", word(0xA0, 0x21), 0},
    {"Cyrillic YA", word(0x9F, 0x19), 0},
    {"code 255", word(0xFF, 0x39), 0},
    {"Ctrl+C", word(3, 0x2E), 0},
    {"Ctrl+F", word(6, 0x21), 6},
    {"Backspace", word(8, 0x0E), 22},
    {"minus", word('-', 0x0C), 23},
    {"keypad minus", word('-', 0x4A), 23},
    {"plus", word('+', 0x0D), 24},
    {"keypad plus", word('+', 0x4E), 24},
    {"Tab", word(9, 0x0F), 25},
    {"Enter", word(13, 0x1C), 26},
    {"Esc", word(27, 0x01), 27},
    {"F1", word(0, 59), 59},
    {"F10", word(0, 68), 68},
    {"Num Lock", word(0, 69), 0},
    {"Scroll Lock", word(0, 70), 0},
    {"Home", word(0, 71), 71},
    {"Up", word(0, 72), 72},
    {"PgUp", word(0, 73), 73},
    {"grey minus scan", word(0, 74), 0},
    {"Left", word(0, 75), 75},
    {"keypad centre", word(0, 76), 0},
    {"Right", word(0, 77), 77},
    {"grey plus scan", word(0, 78), 0},
    {"End", word(0, 79), 79},
    {"Down", word(0, 80), 80},
    {"PgDn", word(0, 81), 81},
    {"Ins", word(0, 82), 82},
    {"Del", word(0, 83), 83},
    {"Shift+F1", word(0, 84), 84},
    {"Ctrl+F1", word(0, 94), 94},
    {"Alt+F1", word(0, 104), 104},
    {"Alt+F10", word(0, 113), 113},
    {"Alt+X", word(0, 45), 0},
    {"scan 58", word(0, 58), 0},
    {"Ctrl+Left", word(0, 115), 0},
    {"Alt+1 scan 120", word(0, 120), 0},
    {"Ctrl+PgDn", word(0, 0x76), 118},
    {"Ctrl+PgUp", word(0, 0x84), 132},
    {"Ctrl+Home scan 119", word(0, 119), 0},
};

TEST(Inkey, EveryKeyGivesItsCode) {
  memcon_install();
  for (const KeyCase& c : key_cases) {
    // One word is queued per call, so inkey() must consume exactly one; a word left behind would
    // shift the results of the cases after it.
    memcon_key(c.word);
    EXPECT_EQ(inkey(), c.code) << c.key;
  }
}

// On an empty queue the memory console throws instead of blocking, so a test that is short of keys
// fails rather than hangs.
TEST(Inkey, WaitsForAKeyThatNeverComes) {
  memcon_install();
  EXPECT_THROW(inkey(), memcon_starved);
}

// Field edits: the length stays, positions are 1-based.
struct EditCase {
  const char* before;
  const char* op; // d0 = del_char direct 0, d1 = direct 1, i = ins_char, r = replace_char
  int pos;
  const char* after;
};

// Direct 0 deletes at the position and direct 1 before it, so "d0" at 2 and "d1" at 3 both remove
// Q. A blank fills the end. Inserting drops the last character: X at 4 turns PQRS into PQRX.
// Position 5 is past the field, yet "d1" there still removes S.
const EditCase edit_cases[] = {
    {"PQRS", "d0", 2, "PRS "}, {"PQRS", "d0", 4, "PQR "}, {"PQRS", "d0", 5, "PQRS"},
    {"PQRS", "d0", 0, "PQRS"}, {"PQRS", "d1", 3, "PRS "}, {"PQRS", "d1", 1, "PQRS"},
    {"PQRS", "d1", 5, "PQR "}, {"PQ  ", "i", 1, "XPQ "},  {"PQRS", "i", 4, "PQRX"},
    {"PQRS", "i", 5, "PQRS"},  {"PQRS", "i", 0, "PQRS"},  {"PQRS", "r", 1, "XQRS"},
    {"PQRS", "r", 3, "PQXS"},  {"PQRS", "r", 4, "PQRS"},  {"", "i", 1, ""},
    {"", "d0", 1, ""},
};

TEST(FieldEdit, KeepsTheLengthAndShiftsCharacters) {
  for (const EditCase& c : edit_cases) {
    // The primitives edit in place and get no length, so each case needs a writable, terminated
    // copy of its literal.
    char f[16];
    std::snprintf(f, sizeof f, "%s", c.before);
    std::string op = c.op;
    if (op == "d0") del_char(f, c.pos, 0);
    if (op == "d1") del_char(f, c.pos, 1);
    if (op == "i") ins_char(f, c.pos, 'X');
    if (op == "r") replace_char(f, c.pos, 'X');
    EXPECT_STREQ(f, c.after) << c.before << " " << c.op << " at " << c.pos;
  }
}

} // namespace
