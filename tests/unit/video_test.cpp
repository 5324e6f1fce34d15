// The text video layer on the in-memory screen: cells, strings, frames, shadows, fills and
// saved rectangles.
#include "base/cp866.h"
#include "platform/memory_console.h"
#include "screen/video.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Tests the video calls against a screen held in memory, which the memcon functions read back.
// SetUp installs a new console and sets mode 3 before each test. Many tests first lay down a
// pattern, the letter 'a' + (row + column) % 26 in attribute 1Bh, so that a cell changed by
// mistake shows; they then draw and compare single cells, rows or a dump of the whole screen.
// Coordinates are given row first, from 0, and rectangles include both corners.
struct VideoTest : ::testing::Test {
  void SetUp() override {
    memcon_install();
    init_video(3);
  }
  void pattern() { fill_with_pattern(); }
};

TEST_F(VideoTest, ModeSetReturnsTheModeBefore) {
  // SetUp has already switched to mode 3, so a new console is needed to see the mode reported at
  // the start.
  memcon_install(); // reports mode 7 as the mode in force
  EXPECT_EQ(init_video(3), 7);
  EXPECT_EQ(memcon_mode(), 3);
  EXPECT_EQ(init_video(7), 3);
  EXPECT_EQ(memcon_mode(), 7);
  // This is the number of the last row, not a count: the screen has 25.
  EXPECT_EQ(scr_rows(), 24);
}

TEST_F(VideoTest, CellsAndAttributes) {
  write_char(3, 4, 'A', 0x1B);
  write_attr(3, 4, 0x4F);
  EXPECT_EQ(memcon_char(3, 4), 'A');
  EXPECT_EQ(memcon_attr(3, 4), 0x4F);
  char ca[2];
  read_char_attr(3, 4, ca);
  EXPECT_EQ(ca[0], 'A');
  EXPECT_EQ(static_cast<unsigned char>(ca[1]), 0x4F);
}

TEST_F(VideoTest, EmptyStringChangesNothing) {
  pattern();
  std::string before = memcon_dump();
  write_string(5, 5, "", 0x70);
  EXPECT_EQ(memcon_dump(), before);
}

TEST_F(VideoTest, StringPastTheRightEdgeContinuesOnTheNextRow) {
  write_string(2, 78, "WXYZ", 0x70);
  EXPECT_EQ(memcon_row_text(2).substr(78), "WX");
  EXPECT_EQ(memcon_row_text(3).substr(0, 3), "YZ ");
  EXPECT_EQ(memcon_attr(3, 1), 0x70);
}

TEST_F(VideoTest, BorderDrawsItsEightCharactersAndLeavesTheInside) {
  pattern();
  draw_border(5, 10, 8, 14, 0x70, BORDER_SINGLE);
  EXPECT_EQ(cells(5, 10, 5), "┌───┐");
  // The pattern at row 6, column 11 is letter 17, r, so "rst" proves the inside was left alone.
  EXPECT_EQ(cells(6, 10, 5), "│rst│"); // the inside untouched
  EXPECT_EQ(cells(7, 10, 5), "│stu│");
  EXPECT_EQ(cells(8, 10, 5), "└───┘");
  EXPECT_EQ(memcon_attr(6, 12), 0x1B);
  EXPECT_EQ(memcon_attr(8, 14), 0x70);
}

TEST_F(VideoTest, BorderOnAdjacentRowsHasNoSides) {
  pattern();
  std::string row4 = memcon_row_text(4), row7 = memcon_row_text(7);
  draw_border(5, 10, 6, 13, 0x70, BORDER_DOUBLE);
  EXPECT_EQ(cells(5, 9, 6), "o╔══╗t");
  EXPECT_EQ(cells(6, 9, 6), "p╚══╝u");
  EXPECT_EQ(memcon_row_text(4), row4);
  EXPECT_EQ(memcon_row_text(7), row7);
}

TEST_F(VideoTest, ShadowRecoloursBelowAndRightKeepingCharacters) {
  pattern();
  draw_shadow(5, 10, 8, 20);
  // one row below, from two columns in to two past the right edge
  for (int x = 10; x < 24; x++) EXPECT_EQ(memcon_attr(9, x), x >= 12 && x <= 22 ? 0x07 : 0x1B) << x;
  // the two columns right, from one row down
  for (int y = 4; y < 11; y++) {
    int want = y >= 6 && y <= 9 ? 0x07 : 0x1B;
    EXPECT_EQ(memcon_attr(y, 21), want) << y;
    EXPECT_EQ(memcon_attr(y, 22), want) << y;
  }
  EXPECT_EQ(memcon_attr(5, 20), 0x1B);
  EXPECT_EQ(memcon_char(9, 15), 'a' + (15 + 9) % 26);
}

TEST_F(VideoTest, SaveThenRestoreLeavesTheScreenAsItWas) {
  pattern();
  std::string before = memcon_dump();
  // Two bytes a cell: 5 rows of 13 columns take 130. The rectangle is one row and two columns
  // larger than the window, to take in its shadow.
  char saved[(9 - 5 + 1) * (22 - 10 + 1) * 2];
  save_video(5, 10, 9, 22, saved);
  fill_window(5, 10, 8, 20, ' ', 0x70);
  draw_border(5, 10, 8, 20, 0x70, BORDER_DOUBLE);
  draw_shadow(5, 10, 8, 20);
  EXPECT_NE(memcon_dump(), before);
  restore_video(5, 10, 9, 22, saved);
  EXPECT_EQ(memcon_dump(), before);
}

TEST_F(VideoTest, FillCoversBothCornersAndNothingElse) {
  pattern();
  fill_window(2, 3, 4, 6, '*', 0x4F);
  for (int y = 1; y <= 5; y++)
    for (int x = 2; x <= 7; x++) {
      bool inside = y >= 2 && y <= 4 && x >= 3 && x <= 6;
      // The pattern holds letters only, so a star can come only from the fill; the loops go one
      // cell beyond it on each side.
      EXPECT_EQ(memcon_char(y, x) == '*', inside) << y << "," << x;
    }
}

TEST_F(VideoTest, FillWithCornersSwappedChangesNothing) {
  pattern();
  std::string before = memcon_dump();
  // The first call has its rows the wrong way round, the second its columns.
  fill_window(6, 3, 5, 8, '*', 0x4F);
  fill_window(3, 8, 6, 7, '*', 0x4F);
  EXPECT_EQ(memcon_dump(), before);
}

TEST_F(VideoTest, ClsBlanksEveryRowInGrey) {
  pattern();
  // Set away from the corner so that the checks below can tell that cls leaves the cursor alone.
  goto_yx(4, 9);
  cls();
  for (int y = 0; y < 25; y++) EXPECT_EQ(memcon_row_text(y), std::string(80, ' '));
  EXPECT_EQ(memcon_attr(24, 79), 0x07);
  EXPECT_EQ(memcon_cursor_y(), 4);
  EXPECT_EQ(memcon_cursor_x(), 9);
}

TEST_F(VideoTest, CursorShowsAndHides) {
  goto_yx(7, 12);
  setcursor(0);
  EXPECT_FALSE(memcon_cursor_visible());
  setcursor(1);
  EXPECT_TRUE(memcon_cursor_visible());
  EXPECT_EQ(memcon_cursor_y(), 7);
  EXPECT_EQ(memcon_cursor_x(), 12);
}

} // namespace
