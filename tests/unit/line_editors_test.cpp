// The one-line and two-line field editors driven by scripted keyboard words; what the caller's
// buffer holds, where the cursor stands and what the screen shows.
#include "platform/memory_console.h"
#include "screen/keyboard.h"
#include "screen/video.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each test queues a whole script of key words, then calls getstr or getstr_long, which read keys
// until Enter (returns 1) or Esc (returns 0). The keys must be queued before the call, and a
// script has to finish with one of those two. The editors change the caller's buffer in place, and
// Esc does not restore it. Field width never changes: an insertion drops the last character and a
// deletion brings in a blank at the end.
constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, BS = 0x0E08, TAB = 0x0F09;
// The high byte is the BIOS scan code and the low byte the character; these keys have a zero low
// byte, so there is nothing to type.
constexpr uint16_t LEFT = 0x4B00, RIGHT = 0x4D00, DEL = 0x5300;
constexpr uint16_t UP = 0x4800, DOWN = 0x5000, HOME = 0x4700, END = 0x4F00, PGUP = 0x4900,
                   PGDN = 0x5100, INS = 0x5200, F1 = 0x3B00, F10 = 0x4400;

void keys(const std::vector<uint16_t>& ws) {
  for (uint16_t w : ws) memcon_key(w);
}

struct EditorTest : ::testing::Test {
  void SetUp() override {
    memcon_install();
    bios_set_mode(3);
  }
};

// The length of `before`, trailing blanks included, is the width of the field. It must stay under
// 16 characters, or the copy into the test's buffer is cut.
struct LineCase {
  const char* name;
  const char* before;
  std::vector<uint16_t> keys;
  // 1 when Enter ended the edit, 0 when Esc did.
  int result;
  const char* after;
  int cursor; // 1-based position when the last key was read
};

const LineCase line_cases[] = {
    {"typing at the start pushes the rest right", "PQ  ", {'X', ENTER}, 1, "XPQ ", 2},
    {"typing at the last position overwrites it",
     "PQRS",
     {RIGHT, RIGHT, RIGHT, 'X', ENTER},
     1,
     "PQRX",
     4},
    {"Backspace at position 1 changes nothing", "PQRS", {BS, ENTER}, 1, "PQRS", 1},
    {"Backspace at 3", "PQRS", {RIGHT, RIGHT, BS, ENTER}, 1, "PRS ", 2},
    {"Del at 2", "PQRS", {RIGHT, DEL, ENTER}, 1, "PRS ", 2},
    {"Esc keeps what was typed", "AB  ", {'x', 'y', ESC}, 0, "xyAB", 3},
    {"Right stops at the last position", "AB", {RIGHT, RIGHT, RIGHT, ENTER}, 1, "AB", 2},
    {"Left stops at the first", "AB", {LEFT, LEFT, ENTER}, 1, "AB", 1},
    {"keys without a meaning are ignored",
     "PQRS",
     {UP, DOWN, HOME, END, PGUP, PGDN, INS, F1, F10, ENTER},
     1,
     "PQRS",
     1},
    // No control character goes into a field: Tab, Ctrl+letters, Ctrl+Enter, DEL.
    {"Tab is no character of a field", "PQRS", {TAB, ENTER}, 1, "PQRS", 1},
    {"control characters are not typed",
     "PQRS",
     {0x1E01, 0x2E03, 0x1C0A, 0x0E7F, 'x', ENTER},
     1,
     "xPQR",
     2},
    {"a Cyrillic letter is inserted", "PQ  ", {0xA0, ENTER}, 1, "\xA0PQ ", 2},
};

TEST_F(EditorTest, OneLineEditor) {
  // The cases share one console, so a key left unread by one would be taken as input by the next.
  for (const LineCase& c : line_cases) {
    char field[16];
    std::snprintf(field, sizeof field, "%s", c.before);
    keys(c.keys);
    EXPECT_EQ(getstr(3, 10, field, 0x30), c.result) << c.name;
    EXPECT_STREQ(field, c.after) << c.name;
    EXPECT_EQ(memcon_cursor_y(), 3) << c.name;
    // Position 1 is column 10, so a case with cursor 2 expects column 11.
    EXPECT_EQ(memcon_cursor_x(), 10 + c.cursor - 1) << c.name;
    EXPECT_FALSE(memcon_cursor_visible()) << c.name;
    EXPECT_EQ(memcon_keys_left(), 0) << c.name;
  }
}

TEST_F(EditorTest, OneLineEditorShowsTheFieldInItsAttribute) {
  char field[] = "PQ    ";
  keys({'a', ENTER});
  getstr(7, 20, field, 0x30);
  // The slice starts two columns before the field: two blanks, the six field cells, two blanks.
  EXPECT_EQ(memcon_row_text(7).substr(18, 10), "  aPQ     ");
  for (int x = 20; x < 26; x++) EXPECT_EQ(memcon_attr(7, x), 0x30);
  // Column 26 is the first past the six-character field and keeps the screen's own attribute.
  EXPECT_EQ(memcon_attr(7, 26), 0x07);
}

// A 60-character note shown as two lines of 30.
struct LongEditor : EditorTest {
  // Sixty characters and the terminating zero.
  char field[61];
  void SetUp() override {
    EditorTest::SetUp();
    // Different letters in the halves make any character that crosses between the lines visible.
    std::string s = std::string(30, 'A') + std::string(30, 'B');
    std::snprintf(field, sizeof field, "%s", s.c_str());
  }
  void repeat(uint16_t w, int n) {
    for (int i = 0; i < n; i++) memcon_key(w);
  }
  int run() { return getstr_long(10, 5, field, 0x30); }
};

TEST_F(LongEditor, ShowsBothHalvesOnTheirLines) {
  keys({ENTER});
  EXPECT_EQ(run(), 1);
  // The slice takes one cell more on each side, so text spilling out of the 30 columns would show.
  EXPECT_EQ(memcon_row_text(10).substr(4, 32), " " + std::string(30, 'A') + " ");
  EXPECT_EQ(memcon_row_text(11).substr(4, 32), " " + std::string(30, 'B') + " ");
  EXPECT_EQ(memcon_attr(11, 34), 0x30);
  EXPECT_EQ(memcon_attr(11, 35), 0x07);
}

TEST_F(LongEditor, RightFromTheEndOfTheFirstLineGoesToTheSecond) {
  repeat(RIGHT, 30); // position 31
  keys({ENTER});
  run();
  EXPECT_EQ(memcon_cursor_y(), 11);
  EXPECT_EQ(memcon_cursor_x(), 5);
}

TEST_F(LongEditor, LeftFromTheStartOfTheSecondLineGoesBackToColumn30) {
  // From position 1, thirty Rights reach 31, the first cell of the lower line.
  repeat(RIGHT, 30);
  keys({LEFT, ENTER});
  run();
  EXPECT_EQ(memcon_cursor_y(), 10);
  EXPECT_EQ(memcon_cursor_x(), 5 + 29);
}

TEST_F(LongEditor, RightAtPosition60DoesNothing) {
  // Fifty-nine Rights reach position 60, the last; the two that follow must leave the cursor
  // there.
  repeat(RIGHT, 59);
  keys({RIGHT, RIGHT, ENTER});
  run();
  EXPECT_EQ(memcon_cursor_y(), 11);
  EXPECT_EQ(memcon_cursor_x(), 5 + 29);
}

TEST_F(LongEditor, InsertingInTheFirstLinePushesItsLastCharacterDown) {
  keys({'X', ENTER});
  run();
  // 1 + 30 + 29 is still 60: the last B fell off.
  EXPECT_EQ(std::string(field), "X" + std::string(30, 'A') + std::string(29, 'B'));
  EXPECT_EQ(memcon_row_text(10).substr(5, 30), "X" + std::string(29, 'A'));
  EXPECT_EQ(memcon_row_text(11).substr(5, 30), "A" + std::string(29, 'B'));
  EXPECT_EQ(memcon_cursor_x(), 6);
}

TEST_F(LongEditor, TabAndControlCharactersAreNotTyped) {
  keys({TAB, 0x1C0A, 0x2E03, 'X', ENTER});
  run();
  EXPECT_EQ(std::string(field), "X" + std::string(30, 'A') + std::string(29, 'B'));
}

TEST_F(LongEditor, TypingAtTheEndOfTheFirstLineContinuesOnTheSecond) {
  repeat(RIGHT, 29); // position 30
  keys({'X', 'Y', ENTER});
  run();
  // X goes in at 30 and Y at 31, pushing the thirtieth A to 32 and two Bs off the end.
  EXPECT_EQ(std::string(field), std::string(29, 'A') + "XYA" + std::string(28, 'B'));
  EXPECT_EQ(memcon_cursor_y(), 11);
  EXPECT_EQ(memcon_cursor_x(), 6); // Y went in at 31, the cursor is at 32
}

TEST_F(LongEditor, DeletingInTheFirstLinePullsTheSecondUp) {
  keys({DEL, ENTER});
  run();
  EXPECT_EQ(memcon_row_text(10).substr(5, 30), std::string(29, 'A') + "B");
  // The blank is the cell freed at position 60.
  EXPECT_EQ(memcon_row_text(11).substr(5, 30), std::string(29, 'B') + " ");
}

TEST_F(LongEditor, BackspaceAtTheStartOfTheSecondLineEatsTheEndOfTheFirst) {
  repeat(RIGHT, 30);
  keys({BS, ENTER});
  run();
  // The character removed is the A at position 30, and the cursor follows it to the upper line.
  EXPECT_EQ(std::string(field), std::string(29, 'A') + std::string(30, 'B') + " ");
  EXPECT_EQ(memcon_cursor_y(), 10);
  EXPECT_EQ(memcon_cursor_x(), 5 + 29);
}

TEST_F(LongEditor, EscKeepsTheTypedTextAndHidesTheCursor) {
  keys({'n', 'o', 't', 'e', ESC});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(std::string(field).substr(0, 6), "noteAA");
  // Four letters went in and four Bs dropped off, so the length holds.
  EXPECT_EQ(std::string(field).size(), 60u);
  EXPECT_FALSE(memcon_cursor_visible());
}

TEST_F(LongEditor, IgnoresKeysWithoutAMeaning) {
  keys({UP, DOWN, HOME, END, PGUP, PGDN, INS, F1, ENTER});
  run();
  EXPECT_EQ(std::string(field), std::string(30, 'A') + std::string(30, 'B'));
  // Home, End and the vertical arrows do not move the cursor either, even with two lines shown.
  EXPECT_EQ(memcon_cursor_y(), 10);
  EXPECT_EQ(memcon_cursor_x(), 5);
}

} // namespace
