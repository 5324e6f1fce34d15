// Button rows and the field with buttons, answered by scripted keys and mouse states, and the
// pick list with its disabled items, hot keys and mouse.
#include "base/cp866.h"
#include "platform/memory_console.h"
#include "screen/choices.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "test_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, BS = 0x0E08;
constexpr uint16_t LEFT = 0x4B00, RIGHT = 0x4D00, UP = 0x4800, DOWN = 0x5000, DEL = 0x5300;

const char* ok_cancel[] = {" Ok ", " Cancel ", ""};
const char* three[] = {" Create ", " Edit ", " Cancel ", ""};
const char* copy_cancel[] = {" Copy ", " Cancel ", ""};

struct ChoiceTest : ::testing::Test {
  WINDW w{};
  void SetUp() override {
    memcon_install();
    init_video(3);
    inmouse_reset();
  }
  void TearDown() override {
    if (w.sa) clear_msg(&w);
  }
  // The warning example: width 27, xb 23, the button row on line 9.
  void warning() {
    w.qy = 5, w.qxb = 0, w.qxe = 79, w.middle = 1, w.attr = 0x4F;
    draw_msg(&w, " Warning \nYou can't Delete the item\nat the DISK table\n%12c\n", ' ');
  }
  // A path question: the field on ye - 5, the separator on ye - 4, the buttons on ye - 3.
  void path_question() {
    w.qy = 6, w.qxb = 0, w.qxe = 79, w.middle = 0, w.attr = 0x70;
    draw_msg(&w, " Copy \nCopy the item to\n%20c\n%20c\n%20c\n", ' ', ' ', ' ');
  }
};

TEST_F(ChoiceTest, ButtonsAreCentredOnTheLastBodyLine) {
  warning();
  memcon_key(ENTER);
  EXPECT_EQ(get_chc(&w, ok_cancel, 0x70), 0);
  EXPECT_EQ(w.ye - 3, 9);
  EXPECT_EQ(cells(9, w.xb + 9, 15), "  Ok   Cancel  ");
  EXPECT_EQ(memcon_attr(9, 33), 0x70); // " Ok " highlighted, from xb + 10
  EXPECT_EQ(memcon_attr(9, 36), 0x70);
  EXPECT_EQ(memcon_attr(9, 37), 0x4F);
  EXPECT_EQ(memcon_attr(9, 38), 0x4F); // " Cancel " in the window's colour
}

struct KeyCase {
  const char** menu;
  std::vector<uint16_t> keys;
  int result;
};

TEST_F(ChoiceTest, KeysMoveTheHighlightWithWrapping) {
  const KeyCase cases[] = {
      {ok_cancel, {RIGHT, ENTER}, 1},
      {ok_cancel, {LEFT, ENTER}, 1},         // from the first to the last
      {ok_cancel, {RIGHT, RIGHT, ENTER}, 0}, // from the last to the first
      {three, {LEFT, LEFT, ENTER}, 1},
      {three, {RIGHT, RIGHT, RIGHT, RIGHT, ENTER}, 1},
      {three, {'x', UP, DOWN, 0x3B00, ENTER}, 0}, // other keys do nothing
      {three, {RIGHT, ESC}, -1},
  };
  warning();
  for (const KeyCase& c : cases) {
    for (uint16_t k : c.keys) memcon_key(k);
    EXPECT_EQ(get_chc(&w, c.menu, 0x70), c.result);
  }
}

TEST_F(ChoiceTest, TheMouseChoosesWhereTheButtonIsLetGo) {
  warning();
  int ok = 34, cancel = 40;
  memcon_mouse(1, 9, cancel); // press over " Cancel "
  memcon_mouse(0, 9, ok);     // let go over " Ok "
  EXPECT_EQ(get_chc(&w, ok_cancel, 0x70), 0);
  EXPECT_EQ(memcon_picture(), 0);

  memcon_mouse(2, 9, ok);
  memcon_mouse(2, 9, cancel);
  memcon_mouse(0, 9, cancel);
  EXPECT_EQ(get_chc(&w, ok_cancel, 0x70), 1);
}

TEST_F(ChoiceTest, LettingGoOffTheButtonsCancels) {
  warning();
  memcon_mouse(1, 6, 25); // on the frame
  memcon_mouse(0, 6, 25);
  EXPECT_EQ(get_chc(&w, ok_cancel, 0x70), -1);
  memcon_mouse(1, 9, 34);
  memcon_mouse(0, 9, 37); // the blank between the buttons
  EXPECT_EQ(get_chc(&w, ok_cancel, 0x70), -1);
  memcon_mouse(1, 9, 40);
  memcon_mouse(0, 8, 40); // the row above
  EXPECT_EQ(get_chc(&w, ok_cancel, 0x70), -1);
}

TEST_F(ChoiceTest, APressOverAButtonHighlightsItAndShowsTheTick) {
  warning();
  memcon_mouse(1, 9, 41); // held over " Cancel " until the script runs out
  EXPECT_THROW(get_chc(&w, ok_cancel, 0x70), memcon_starved);
  EXPECT_EQ(memcon_picture(), 1);
  EXPECT_EQ(memcon_attr(9, 38), 0x70);
  EXPECT_EQ(memcon_attr(9, 34), 0x4F);
  memcon_mouse(1, 9, 30); // moved off the buttons, still held: the arrow
  EXPECT_THROW(get_chc(&w, ok_cancel, 0x70), memcon_starved);
  EXPECT_EQ(memcon_picture(), 0);
}

TEST_F(ChoiceTest, SeveralMouseButtonsTogetherAreIgnored) {
  warning();
  memcon_mouse(3, 9, 41);
  memcon_mouse(0, 9, 41); // no release: no single button was down
  memcon_key(ENTER);
  EXPECT_EQ(get_chc(&w, ok_cancel, 0x70), 0);
}

TEST_F(ChoiceTest, NothingHappensUntilTheUserActs) {
  warning();
  std::string before = memcon_dump();
  EXPECT_THROW(get_chc(&w, ok_cancel, 0x70), memcon_starved);
  std::string now = memcon_dump();
  for (int y = 0; y < 25; y++) {
    if (y != 9) {
      EXPECT_EQ(dump_text_row(now, y), dump_text_row(before, y)) << y;
    }
  }
  EXPECT_EQ(memcon_picture(), 0);
  expect_golden("buttons-ok-cancel-waiting");
}

TEST_F(ChoiceTest, FieldAndButtonsByKeys) {
  const KeyCase cases[] = {
      {copy_cancel, {ENTER}, 2},       // Enter in the field: the button count
      {copy_cancel, {DOWN, ENTER}, 0}, // on the buttons: the first
      {copy_cancel, {DOWN, RIGHT, ENTER}, 1},
      {copy_cancel, {DOWN, LEFT, ENTER}, 1},       // wraps
      {copy_cancel, {DOWN, UP, ENTER}, 2},         // back in the field
      {copy_cancel, {UP, RIGHT, RIGHT, ENTER}, 0}, // Up moves to the buttons too
      {copy_cancel, {ESC}, -1},
      {copy_cancel, {DOWN, ESC}, -1},
  };
  path_question();
  for (const KeyCase& c : cases) {
    char repl[21] = "S:\\PART             ";
    for (uint16_t k : c.keys) memcon_key(k);
    EXPECT_EQ(get_str_chc(&w, c.menu, repl, 0x30), c.result);
    EXPECT_FALSE(memcon_cursor_visible());
  }
}

TEST_F(ChoiceTest, TheFieldIsEditedInPlaceOnlyWhileItHasTheFocus) {
  path_question();
  char repl[21] = "S:\\PART             ";
  // Right twice, Del the backslash, type "/x", Backspace the x, then on the buttons type "q"
  for (uint16_t k :
       {RIGHT, RIGHT, DEL, uint16_t('/'), uint16_t('x'), BS, DOWN, uint16_t('q'), BS, DEL, ENTER})
    memcon_key(k);
  EXPECT_EQ(get_str_chc(&w, copy_cancel, repl, 0x30), 0);
  EXPECT_STREQ(repl, "S:/PART             ");
  EXPECT_EQ(cells(w.ye - 5, w.xb + 4, 20), "S:/PART             ");
  EXPECT_EQ(memcon_attr(w.ye - 5, w.xb + 4), 0x30);
}

TEST_F(ChoiceTest, TheSeparatorJoinsTheFrame) {
  path_question();
  char repl[21] = "S:\\                 ";
  memcon_key(ENTER);
  get_str_chc(&w, copy_cancel, repl, 0x30);
  std::string sep = "╟" + [] {
    std::string s;
    for (int i = 0; i < 22; i++) s += "─";
    return s;
  }() + "╢";
  EXPECT_EQ(cells(w.ye - 4, w.xb + 2, 24), sep);
  EXPECT_EQ(cells(w.ye - 5, w.xb + 2, 1), "║");
}

TEST_F(ChoiceTest, WhileTheFieldHasTheFocusNoButtonLooksHighlighted) {
  path_question();
  char repl[21] = "S:\\                 ";
  memcon_key(RIGHT);
  memcon_snap();
  memcon_key(DOWN);
  memcon_snap();
  memcon_key(ENTER);
  get_str_chc(&w, copy_cancel, repl, 0x30);
  ASSERT_EQ(memcon_snaps().size(), 2u);
  int row = w.ye - 3, first = w.xb + 4 + (w.width - 1 - 16) / 2;
  EXPECT_EQ(dump_attr_row(memcon_snaps()[0], row).substr(first, 6), "wwwwww");
  EXPECT_EQ(dump_attr_row(memcon_snaps()[1], row).substr(first, 6), "cccccc");
}

TEST_F(ChoiceTest, LettingGoOnTheFieldLineGivesTheFieldTheFocus) {
  path_question();
  char repl[21] = "S:\\                 ";
  int row = w.ye - 3, copy = w.xb + 4 + (w.width - 1 - 16) / 2;
  memcon_mouse(1, row, copy + 8); // press over " Cancel ": the buttons take the focus
  memcon_mouse(0, w.ye - 5, 70);  // let go on the field's line, far right
  EXPECT_THROW(get_str_chc(&w, copy_cancel, repl, 0x30), memcon_starved);
  EXPECT_TRUE(memcon_cursor_visible());
  EXPECT_EQ(memcon_cursor_y(), w.ye - 5);
  EXPECT_EQ(memcon_cursor_x(), w.xb + 4);
  memcon_key(ENTER);
  EXPECT_EQ(get_str_chc(&w, copy_cancel, repl, 0x30), 2);
}

TEST_F(ChoiceTest, TheFieldWindowAnswersByMouse) {
  path_question();
  char repl[21] = "S:\\                 ";
  int row = w.ye - 3, copy = w.xb + 4 + (w.width - 1 - 16) / 2, cancel = copy + 8;
  memcon_mouse(1, row, copy);
  memcon_mouse(0, row, copy);
  EXPECT_EQ(get_str_chc(&w, copy_cancel, repl, 0x30), 0);
  EXPECT_FALSE(memcon_cursor_visible());
  // pressed over " Copy ", let go over " Cancel " with no move reported between: Cancel
  memcon_mouse(1, row, copy);
  memcon_mouse(0, row, cancel);
  EXPECT_EQ(get_str_chc(&w, copy_cancel, repl, 0x30), 1);
  // let go anywhere else: cancel, and the cursor is hidden
  memcon_mouse(1, 2, 2);
  memcon_mouse(0, 2, 2);
  EXPECT_EQ(get_str_chc(&w, copy_cancel, repl, 0x30), -1);
  EXPECT_FALSE(memcon_cursor_visible());
}

// ---- the pad ---------------------------------------------------------------------------

const char* items[] = {" Left  ", " Right ", " Swap  ", " Quit  "};

struct PadTest : ChoiceTest {
  int bulf[4] = {1, 1, 1, 1};
  int run(int strpos = 0, int border = 1) {
    return pad(3, 10, items, bulf, 4, "lrsq", 0x30, 0x70, 0x78, border, strpos);
  }
};

TEST_F(PadTest, DrawsAFramedShadowedListAndRestoresTheScreen) {
  fill_window(0, 0, 24, 79, ' ', 0x1B); // so that the shadow shows
  std::string before = memcon_dump();
  memcon_key(DOWN);
  memcon_snap();
  memcon_key(ENTER);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(memcon_dump(), before);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  expect_golden_text("pad-second-item", memcon_snaps()[0]);
}

TEST_F(PadTest, DownAndUpSkipDisabledItemsAndWrap) {
  struct Case {
    int bulf[4];
    int strpos;
    std::vector<uint16_t> keys;
    int result;
  };
  const Case cases[] = {
      {{1, 1, 0, 0}, 1, {DOWN, ENTER}, 0}, // the last enabled item is followed by disabled ones
      {{0, 1, 1, 0}, 1, {UP, ENTER}, 2},   // up past the top comes in at the bottom
      {{1, 0, 1, 1}, 0, {RIGHT, ENTER}, 2},
      {{1, 0, 1, 1}, 2, {LEFT, ENTER}, 0},
      {{1, 1, 1, 1}, 3, {DOWN, ENTER}, 0},
      {{1, 1, 1, 1}, 2, {ESC}, -1},
      {{0, 1, 1, 1}, 0, {ENTER}, 1},                        // the start settles on an enabled item
      {{1, 0, 1, 1}, 3, {UP, UP, uint16_t(' '), ENTER}, 0}, // Space settles upward after Up
  };
  for (const Case& c : cases) {
    std::memcpy(bulf, c.bulf, sizeof bulf);
    for (uint16_t k : c.keys) memcon_key(k);
    EXPECT_EQ(run(c.strpos), c.result) << "from " << c.strpos;
  }
}

TEST_F(PadTest, AHotKeyChoosesAtOnceWhateverItsState) {
  bulf[2] = 0;
  memcon_key('S');
  EXPECT_EQ(run(), 2);
  memcon_key('q');
  EXPECT_EQ(run(), 3);
}

TEST_F(PadTest, TheMouseMovesAndADoubleClickChooses) {
  bulf[2] = 0;
  memcon_mouse(2, 5, 12, 1000); // on " Right "
  memcon_mouse(0, 5, 12, 1005);
  memcon_mouse(2, 5, 12, 1010); // double click
  EXPECT_EQ(run(), 1);

  // a click on a disabled item lands on the next enabled one, also for an Enter in that pass
  inmouse_reset();
  memcon_mouse(1, 6, 12, 5000);
  memcon_mouse(0, 6, 12, 5010);
  memcon_key(ENTER);
  EXPECT_EQ(run(), 3);
}

// The wheel moves one item a notch, over disabled items as Up and Down do.
TEST_F(PadTest, TheWheelMovesOneItemANotch) {
  bulf[1] = 0;
  struct Case {
    int notches, strpos, result;
  } cases[] = {{1, 0, 2}, {2, 0, 3}, {-1, 0, 3}, {-1, 2, 0}, {3, 3, 3}};
  for (Case c : cases) {
    memcon_wheel(c.notches, 12, 40);
    memcon_key(ENTER);
    EXPECT_EQ(run(c.strpos), c.result) << c.notches << " from " << c.strpos;
  }
}

TEST_F(PadTest, ADoubleClickOffTheItemsCancels) {
  memcon_mouse(2, 20, 12, 1000);
  memcon_mouse(0, 20, 12, 1005);
  memcon_mouse(2, 20, 12, 1010);
  EXPECT_EQ(run(), -1);
}

TEST_F(PadTest, OffTheScreenIsRefused) {
  std::string before = memcon_dump();
  EXPECT_EQ(pad(25, 10, items, bulf, 4, "lrsq", 0x30, 0x70, 0x78, 1, 0), -2);
  EXPECT_EQ(pad(3, -1, items, bulf, 4, "lrsq", 0x30, 0x70, 0x78, 1, 0), -2);
  EXPECT_EQ(pad(19, 10, items, bulf, 4, "lrsq", 0x30, 0x70, 0x78, 1, 0), -2); // reaches row 25
  EXPECT_EQ(pad(3, 70, items, bulf, 4, "lrsq", 0x30, 0x70, 0x78, 1, 0), -2);  // column 80
  EXPECT_EQ(memcon_dump(), before);
  std::string refusal = " выход за пределы экрана";
  EXPECT_EQ(memcon_stdout(), refusal + refusal + refusal + refusal);
  memcon_key(ENTER);
  EXPECT_EQ(pad(18, 68, items, bulf, 4, "lrsq", 0x30, 0x70, 0x78, 1, 0), 0); // just fits
}

TEST_F(PadTest, WithoutAFrameTheItemsAreTheList) {
  fill_window(0, 0, 24, 79, ' ', 0x1B); // so that the shadow shows
  std::string before = memcon_dump();
  memcon_snap();
  memcon_key(ENTER);
  EXPECT_EQ(run(0, 0), 0);
  EXPECT_EQ(memcon_dump(), before);
  const std::string& shown = memcon_snaps()[0];
  EXPECT_EQ(dump_text_row(shown, 3).substr(10, 7), " Left  ");
  EXPECT_EQ(dump_attr_row(shown, 2).substr(10, 9), "bbbbbbbbb");
  EXPECT_EQ(dump_attr_row(shown, 3).substr(10, 9), "cccccccbb");
  EXPECT_EQ(dump_attr_row(shown, 4).substr(10, 9), "wwwwwww..");
  EXPECT_EQ(dump_attr_row(shown, 6).substr(10, 9), "wwwwwww..");
  EXPECT_EQ(dump_attr_row(shown, 7).substr(10, 9), "bb.......");
  EXPECT_EQ(dump_attr_row(shown, 8).substr(10, 9), "bbbbbbbbb");
}

TEST(PadHelpers, MaxlenAndIsIn) {
  const char* arr[] = {"ab", "abcd", "", "abc"};
  EXPECT_EQ(maxlen(arr, 4), 4);
  EXPECT_EQ(maxlen(arr, 1), 2);
  EXPECT_EQ(maxlen(arr, 0), 0);
  EXPECT_EQ(is_in("lrsq", 'l'), 1);
  EXPECT_EQ(is_in("lrsq", 'q'), 4);
  EXPECT_EQ(is_in("lrsq", 'x'), 0);
  EXPECT_EQ(is_in("lrsq", 0), 0);
}

} // namespace
