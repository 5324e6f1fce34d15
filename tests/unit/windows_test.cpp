// Message windows: geometry from the text, what is drawn where, nesting, and windows cut to fit
// the screen; the centred and recoloured strings.
#include "base/cp866.h"
#include "platform/memory_console.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Tests message windows on the in-memory screen. A test asks for a top row and a column range in a
// WINDW; draw_msg formats the text, works out the rectangle, stores it in the WINDW and draws, and
// clear_msg uses the same WINDW to put back what was underneath. Windows drawn one over the other
// must therefore be cleared newest first. The expected columns and rows are worked out from the
// text and checked cell by cell, or by comparing dumps taken before and after.
struct WindowTest : ::testing::Test {
  void SetUp() override {
    memcon_install();
    init_video(3);
  }
  void pattern() { fill_with_pattern(); }
  // Only the request is filled in; the other fields start at zero, and the tests read the
  // rectangle after draw_msg has set it.
  WINDW window(int qy, int qxb, int qxe, int middle, int attr) {
    WINDW w{};
    w.qy = qy, w.qxb = qxb, w.qxe = qxe, w.middle = middle, w.attr = attr;
    return w;
  }
};

// In these cases width is the longest line plus 2, and heigt counts the title too. The window adds
// 8 columns and 4 rows for margin, frame and shadow: a 25-character line gives width 27 and
// columns 23 to 57, and 4 lines give rows 5 to 12.
struct Geometry {
  const char* name;
  const char* text;
  int qy, qxb, qxe;
  int yb, xb, ye, xe, width, heigt;
};

const Geometry geometries[] = {
    {"the warning example", " Warning \nYou can't Delete the item\nat the DISK table\n%12c\n", 5, 0,
     79, 5, 23, 12, 57, 27, 4},
    {"wider than its range starts at the range", " T \n1234567890123456789012345\n", 4, 10, 30, 4,
     10, 9, 44, 27, 2},
    {"just fits its range", " T \n1234567890\n", 4, 0, 20, 4, 0, 9, 19, 12, 2},
    {"one column more than that is centred", " T \n1234567890\n", 4, 0, 21, 4, 1, 9, 20, 12, 2},
    {"a text with an empty third line is sized for four", " T \nline one\n\nhidden line\n", 6, 0,
     79, 6, 30, 13, 50, 13, 4},
    {"an odd spare column", " Title \nab\n", 8, 0, 79, 8, 32, 13, 48, 9, 2},
};

TEST_F(WindowTest, GeometryFollowsTheText) {
  for (const Geometry& g : geometries) {
    // A new screen for each case, so that one window can't affect the next.
    memcon_install();
    WINDW w = window(g.qy, g.qxb, g.qxe, 1, 0x70);
    draw_msg(&w, g.text, ' ');
    EXPECT_EQ(w.yb, g.yb) << g.name;
    EXPECT_EQ(w.xb, g.xb) << g.name;
    EXPECT_EQ(w.ye, g.ye) << g.name;
    EXPECT_EQ(w.xe, g.xe) << g.name;
    EXPECT_EQ(w.width, g.width) << g.name;
    EXPECT_EQ(w.heigt, g.heigt) << g.name;
    clear_msg(&w);
  }
}

TEST_F(WindowTest, TheWarningExampleOnScreen) {
  fill_window(0, 0, 24, 79, ' ', 0x1B); // so that the shadow shows
  WINDW w = window(5, 0, 79, 1, 0x4F);
  // The %12c with a blank makes a line of 12 blanks, which keeps a row free in the window. The
  // title has 27 - 9 = 18 spare columns, 9 on each side, so it starts at 26 + 9 = 35.
  draw_msg(&w, " Warning \nYou can't Delete the item\nat the DISK table\n%12c\n", ' ');
  // frame rows 6 to 10, columns 25 to 53; the title from column 35; shadow row 12, cols 56-57
  EXPECT_EQ(cells(6, 25, 1), "╔");
  EXPECT_EQ(cells(10, 53, 1), "╝");
  EXPECT_EQ(cells(6, 35, 9), " Warning ");
  EXPECT_EQ(cells(6, 34, 1), "═");
  EXPECT_EQ(cells(9, 26, 27), std::string(27, ' ')); // the reserved line, ye - 3
  expect_golden("window-warning-example");
  clear_msg(&w);
}

TEST_F(WindowTest, BodyLinesStartAtTheTextColumnWhenNotCentred) {
  WINDW w = window(4, 0, 79, 0, 0x70);
  draw_msg(&w, " Question \nA long line of the body\nshort\n");
  EXPECT_EQ(cells(w.yb + 2, w.xb + 4, 23), "A long line of the body");
  // The blank on each side belongs to the line as drawn, so the text itself starts at xb + 4.
  EXPECT_EQ(cells(w.yb + 3, w.xb + 3, 7), " short ");
  EXPECT_EQ(cells(w.yb + 1, w.xb + 3 + (w.width - 10) / 2, 10), " Question "); // title centred
  clear_msg(&w);
}

TEST_F(WindowTest, CentredLinesPutTheOddSpareColumnRight) {
  WINDW w = window(4, 0, 79, 1, 0x70);
  draw_msg(&w, " Title \nab\n"); // width 9, "ab" has 7 spare: 3 left, 4 right
  EXPECT_EQ(cells(w.yb + 2, w.xb + 3, 9), "   ab    ");
  clear_msg(&w);
}

TEST_F(WindowTest, AnEmptyLineEndsTheDrawing) {
  WINDW w = window(6, 0, 79, 1, 0x70);
  draw_msg(&w, " T \nline one\n\nhidden line\n");
  EXPECT_EQ(cells(8, w.xb + 3, 13), "  line one   ");
  EXPECT_EQ(cells(9, w.xb + 3, 13), std::string(13, ' '));
  EXPECT_EQ(cells(10, w.xb + 3, 13), std::string(13, ' '));
  // The frame still closes at row 11, as the height counts the empty line and the undrawn one
  // after it.
  EXPECT_EQ(cells(11, w.xb + 2, 1), "╚");
  clear_msg(&w);
}

TEST_F(WindowTest, NestedWindowsClosedInReverseLeaveTheScreenAsBefore) {
  pattern();
  std::string before = memcon_dump();
  WINDW a = window(4, 0, 79, 1, 0x70);
  draw_msg(&a, " Copy \nCopy the item\n%20c\n", ' ');
  std::string with_a = memcon_dump();
  WINDW b = window(6, 0, 79, 1, 0x4F);
  draw_msg(&b, " Error \nThe disk is not ready, and this line is longer\n%12c\n", ' ');
  EXPECT_NE(memcon_dump(), with_a);
  // b saved a screen that already showed a, so clearing it first brings back exactly that.
  clear_msg(&b);
  EXPECT_EQ(memcon_dump(), with_a);
  clear_msg(&a);
  EXPECT_EQ(memcon_dump(), before);
}

// Every cell of the screen, to compare with later.
struct Cells {
  unsigned char ch[25][80], at[25][80];
  Cells() {
    for (int y = 0; y < 25; y++)
      for (int x = 0; x < 80; x++) ch[y][x] = memcon_char(y, x), at[y][x] = memcon_attr(y, x);
  }
};

// What lies outside the window's saved rectangle is as it was.
void expect_same_outside(const Cells& before, const WINDW& w) {
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 80; x++) {
      if (y >= w.yb && y <= w.ye && x >= w.xb && x <= w.xe) continue;
      // A failed ASSERT leaves only this function; the calling test goes on.
      ASSERT_EQ(memcon_char(y, x), before.ch[y][x]) << y << "," << x;
      ASSERT_EQ(memcon_attr(y, x), before.at[y][x]) << y << "," << x;
    }
}

TEST_F(WindowTest, ALongPathIsCutSoTheWindowFits) {
  pattern();
  std::string before = memcon_dump();
  Cells cells_before;
  std::string path = "S:\\";
  // Each turn adds 9 characters, so the path has 3 + 81 = 84. The screen's 80 columns less 8 for
  // the surround leave a width of 72, and less a blank on each side, 70 characters of text.
  for (int i = 0; i < 9; i++) path += "PART" + std::to_string(i) + "XYZ\\";
  ASSERT_GT(path.size(), 70u);
  WINDW w = window(6, 0, 79, 1, 0x70);
  draw_msg(&w, " Copy \nCopy the item to\n%s\n%12c\n", path.c_str(), ' ');
  EXPECT_EQ(w.xb, 0);
  EXPECT_EQ(w.xe, 79);
  EXPECT_EQ(w.width, 72);
  EXPECT_EQ(cells(9, 4, 70), path.substr(0, 70));
  EXPECT_EQ(cells(9, 74, 1), " ");
  EXPECT_EQ(cells(9, 75, 1), "║");
  EXPECT_EQ(memcon_attr(10, 79), 0x07); // the shadow's last column is the screen's
  expect_same_outside(cells_before, w);
  clear_msg(&w);
  EXPECT_EQ(memcon_dump(), before);
}

TEST_F(WindowTest, AWindowTooLowMovesUpAndOneTooTallLosesItsFirstBodyLines) {
  pattern();
  std::string before = memcon_dump();
  Cells cells_before;
  // Four lines need 8 rows; from row 20 they would end at 27, so the window moves up to rows 17 to
  // 24.
  WINDW low = window(20, 0, 79, 1, 0x70);
  draw_msg(&low, " Low \none\ntwo\n%8c\n", ' ');
  EXPECT_EQ(low.ye, 24);
  EXPECT_EQ(low.yb, 17);
  expect_same_outside(cells_before, low);
  clear_msg(&low);

  std::string text = " Tall \n";
  for (int i = 1; i <= 30; i++) text += "line " + std::to_string(i) + "\n";
  WINDW tall = window(5, 0, 79, 1, 0x70);
  draw_msg(&tall, "%s", text.c_str());
  EXPECT_EQ(tall.heigt, 21);
  EXPECT_EQ(tall.yb, 0);
  EXPECT_EQ(tall.ye, 24);
  EXPECT_EQ(cells(1, tall.xb + 3, tall.width), "═ Tall ══");
  EXPECT_EQ(cells(tall.ye - 3, tall.xb + 4, 7), "line 30"); // the last lines stay
  EXPECT_EQ(cells(2, tall.xb + 4, 7), "line 11");
  clear_msg(&tall);
  EXPECT_EQ(memcon_dump(), before);
}

TEST_F(WindowTest, ATextLongerThan511CharactersKeepsItsWholeLines) {
  std::string text = " Long \n";
  for (int i = 0; i < 10; i++) text += std::string(59, static_cast<char>('a' + i)) + "\n";
  WINDW w = window(2, 0, 79, 0, 0x70);
  draw_msg(&w, "%s", text.c_str()); // 7 + 10 x 60 characters: the text stops in line 9
  // The first 511 characters hold the title's 7, eight lines of 60 and 24 characters of a ninth.
  // That cut line is dropped, which leaves the title and eight lines, h the last.
  EXPECT_EQ(w.heigt, 9);
  EXPECT_EQ(w.ye, 14);
  EXPECT_EQ(cells(w.ye - 3, w.xb + 4, 3), "hhh");
  clear_msg(&w);
}

TEST_F(WindowTest, CentredAndRecolouredStrings) {
  pattern();
  write_string_center(3, 10, 19, "abc", 0x70); // 10 columns, 7 spare: 3 left
  EXPECT_EQ(cells(3, 10, 10), "nopabctuvw");
  EXPECT_EQ(cells(3, 13, 3), "abc");
  EXPECT_EQ(memcon_attr(3, 12), 0x1B);
  EXPECT_EQ(memcon_attr(3, 13), 0x70);
  // Both end columns are included, and only the attributes change: the pattern letters from column
  // 4 to 8 stay.
  write_string_attr(4, 5, 7, 0x7E);
  EXPECT_EQ(cells(4, 4, 5), "ijklm");
  EXPECT_EQ(memcon_attr(4, 4), 0x1B);
  EXPECT_EQ(memcon_attr(4, 5), 0x7E);
  EXPECT_EQ(memcon_attr(4, 7), 0x7E);
  EXPECT_EQ(memcon_attr(4, 8), 0x1B);
}

TEST_F(WindowTest, FormatBuffUsesTheWindowConversions) {
  char buff[64];
  // %9li pads the six digits with three blanks, which with the blank in the format makes four.
  format_buff(buff, "%2i/%02i %9li %s%c", 7, 3, 123456L, "ok", '!');
  EXPECT_STREQ(buff, " 7/03    123456 ok!");
}

} // namespace
