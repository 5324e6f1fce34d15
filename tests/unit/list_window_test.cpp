// The list window as a screen piece, driven by the mouse: a click puts the bar on an entry, a
// press held above or below the entries scrolls, a left double click chooses, a press outside
// does nothing, and Esc puts the screen back.
#include "platform/memory_console.h"
#include "screen/list_window.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "test_support.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint16_t ESC = 0x011B, ENTER = 0x1C0D;
// Entries 20 characters wide: the window spans columns 25 to 54, the entries start at column
// 29 on rows 6 to 19; rows 2 to 5 lie above them and rows 20 and 21 below.
constexpr int FIRST = 6, COL = 29, IN = 35, ABOVE = 4, BELOW = 20;

struct ListWindow : ::testing::Test {
  std::vector<std::string> text;
  std::vector<const char*> lines;
  const char* heading = "Entry               ";
  void SetUp() override {
    memcon_install();
    inmouse_reset();
    rows = 24;
  }
  void entries(int n) {
    text.clear();
    lines.clear();
    for (int k = 1; k <= n; k++) {
      char b[32];
      std::snprintf(b, sizeof b, "entry %02d            ", k);
      text.push_back(b);
    }
    for (const std::string& s : text) lines.push_back(s.c_str());
  }
  int run() { return list_window(" 50 items found ", heading, lines.data(), int(lines.size())); }
  // Runs the list until the script runs out, leaving it on the screen.
  void run_out() { EXPECT_THROW(run(), memcon_starved); }
};

// The entry shown on row FIRST + k, and the row of the bar (-1 when it shows nowhere).
std::string shown(int k) {
  return cells(FIRST + k, COL, 8);
}
int bar() {
  for (int k = 0; k < 14; k++)
    if (memcon_attr(FIRST + k, COL) == 0x30) return k;
  return -1;
}

TEST_F(ListWindow, AClickPutsTheBarOnTheEntry) {
  entries(50);
  memcon_mouse(1, FIRST + 5, IN);
  memcon_mouse(0, FIRST + 5, IN);
  run_out();
  EXPECT_EQ(bar(), 5);
  EXPECT_EQ(memcon_attr(FIRST + 5, COL - 1), 0x30) << "the bar spans a blank on each side";
  EXPECT_EQ(memcon_attr(FIRST + 5, COL + 20), 0x30);

  memcon_mouse(2, FIRST + 7, IN); // the right button too
  memcon_mouse(0, FIRST + 7, IN);
  run_out();
  EXPECT_EQ(bar(), 7);

  entries(3);
  memcon_mouse(1, FIRST + 9, IN); // an empty row: the last entry
  memcon_mouse(0, FIRST + 9, IN);
  run_out();
  EXPECT_EQ(bar(), 2);
  EXPECT_EQ(shown(3), "        ");
}

// The wheel moves the bar one entry a notch, wherever the pointer is, as Up and Down would.
TEST_F(ListWindow, TheWheelMovesTheBarOneEntryANotch) {
  entries(50);
  memcon_wheel(3, FIRST, IN);
  memcon_wheel(20, 1, 70); // outside the window too
  memcon_wheel(-2, FIRST + 5, IN);
  run_out();
  EXPECT_EQ(bar(), 11); // on entry 22, the lines shown following the bar to entry 24 and back
  EXPECT_EQ(shown(11), "entry 22");
  EXPECT_EQ(shown(0), "entry 11");
  memcon_wheel(-30, FIRST, IN);
  run_out();
  EXPECT_EQ(bar(), 0) << "and stops at the first";
  EXPECT_EQ(shown(0), "entry 01");
}

// A press held at `row` from `from` for `held` hundredths, as the mouse reports it each
// hundredth, then let go.
void hold(int row, long from, int held) {
  for (int k = 0; k <= held; k++) memcon_mouse(k < held ? 1 : 0, row, IN, from + k);
}

// Held below, the bar goes to the last row and the entries scroll on as a held key repeats:
// one at once, the next half a second later, then ten a second; held above, back likewise.
TEST_F(ListWindow, APressHeldAboveOrBelowTheEntriesScrollsAtAKeysPace) {
  struct Case {
    int held; // hundredths
    int entries;
  } cases[] = {{1, 1}, {50, 1}, {51, 2}, {61, 3}, {101, 7}};
  entries(50);
  for (Case c : cases) {
    SCOPED_TRACE(c.held);
    inmouse_reset();
    hold(BELOW, 1000, c.held);
    run_out();
    EXPECT_EQ(shown(0), text[static_cast<size_t>(c.entries)].substr(0, 8));
    EXPECT_EQ(bar(), 13);
    EXPECT_EQ(memcon_picture(), 4) << "the down arrow below the entries";
  }
  inmouse_reset();
  hold(BELOW, 2000, 101); // seven on, then two back
  hold(ABOVE, 3000, 51);
  run_out();
  EXPECT_EQ(shown(0), "entry 06");
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(memcon_picture(), 3) << "the up arrow above them";
  clock_real();
}

TEST_F(ListWindow, ALeftDoubleClickChoosesWhenLetGoOverTheSameEntry) {
  entries(50);
  memcon_mouse(1, FIRST + 2, IN, 1000);
  memcon_mouse(0, FIRST + 2, IN, 1002);
  memcon_mouse(1, FIRST + 2, IN, 1010);
  memcon_mouse(0, FIRST + 2, IN, 1012);
  EXPECT_EQ(run(), 2);

  inmouse_reset();
  memcon_mouse(1, FIRST + 2, IN, 2000);
  memcon_mouse(0, FIRST + 2, IN, 2002);
  memcon_mouse(1, FIRST + 2, IN, 2010);
  memcon_mouse(1, FIRST + 3, IN, 2011); // moved off while held
  memcon_mouse(0, FIRST + 3, IN, 2012);
  run_out();
  EXPECT_EQ(bar(), 2) << "not chosen";

  inmouse_reset();
  memcon_mouse(2, FIRST + 4, IN, 3000); // the right button: a click, twice
  memcon_mouse(0, FIRST + 4, IN, 3002);
  memcon_mouse(2, FIRST + 4, IN, 3010);
  memcon_mouse(0, FIRST + 4, IN, 3012);
  run_out();
  EXPECT_EQ(bar(), 4);
}

TEST_F(ListWindow, APressOutsideDoesNothingAndEscPutsTheScreenBack) {
  entries(50);
  fill_with_pattern();
  std::string before = memcon_dump();
  memcon_key(ESC);
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(memcon_dump(), before);
  memcon_key(ENTER);
  EXPECT_EQ(run(), 0);

  memcon_mouse(1, 1, IN); // above the window
  memcon_mouse(0, 1, IN);
  memcon_mouse(1, FIRST, 10); // left of it
  memcon_mouse(0, FIRST, 10);
  run_out();
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(shown(0), "entry 01");
}

} // namespace
