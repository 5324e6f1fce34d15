// Mouse events from scripted driver states and clock values: single presses, moves while held,
// chords, double clicks of the working button; the key bar read back by the mouse; the
// pointer pictures.
#include "platform/memory_console.h"
#include "platform/system.h"
#include "screen/mouse.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct State {
  int status, row, col;
  long at; // hundredths of the hour when read, or -1
};

struct MouseTest : ::testing::Test {
  void SetUp() override {
    memcon_install();
    clock_set_hundredths(0);
    inmouse_reset();
  }
  void TearDown() override { clock_real(); }
  // The events inmouse reports for the states, one call per state.
  std::vector<int> events(const std::vector<State>& states, int work = 2) {
    for (const State& s : states) memcon_mouse(s.status, s.row, s.col, s.at);
    std::vector<int> got;
    for (size_t i = 0; i < states.size(); i++) {
      int y, x, wb = work;
      got.push_back(inmouse(&y, &x, &wb));
      EXPECT_EQ(y, states[i].row);
      EXPECT_EQ(x, states[i].col);
    }
    return got;
  }
};

using V = std::vector<int>;

TEST_F(MouseTest, ARightDoubleClickWithin02Seconds) {
  // pressed, held, let go at 10.10 s, pressed again 0.2 s later in the same cell
  EXPECT_EQ(events({{2, 5, 9, 1000}, {2, 5, 9, 1008}, {0, 5, 9, 1010}, {2, 5, 9, 1030}}),
            (V{2, 0, 0, 9}));
}

TEST_F(MouseTest, TwoClicks04SecondsApartAreTwoClicks) {
  EXPECT_EQ(events({{2, 5, 9, 1000}, {2, 5, 9, 1008}, {0, 5, 9, 1010}, {2, 5, 9, 1050}}),
            (V{2, 0, 0, 2}));
}

TEST_F(MouseTest, AThirdQuickClickStartsAfresh) {
  EXPECT_EQ(events({{2, 5, 9, 1000},
                    {0, 5, 9, 1005},
                    {2, 5, 9, 1010},
                    {0, 5, 9, 1015},
                    {2, 5, 9, 1020},
                    {0, 5, 9, 1025}}),
            (V{2, 0, 9, 0, 2, 0}));
}

TEST_F(MouseTest, TheSecondPressMustBeInTheSameCell) {
  EXPECT_EQ(events({{2, 5, 9, 1000}, {0, 5, 9, 1005}, {2, 5, 10, 1010}}), (V{2, 0, 2}));
  // the cell is the one of the call before the second press: the release's
  EXPECT_EQ(events({{2, 6, 9, 2000}, {0, 6, 10, 2005}, {2, 6, 10, 2010}}), (V{2, 0, 9}));
}

TEST_F(MouseTest, TheFirstPressOfARunNeverCompletesADoubleClick) {
  EXPECT_EQ(events({{2, 0, 0, 5}}), (V{2}));
}

TEST_F(MouseTest, MovingWhileHeldReportsTheButtonAgainAndHoldingStillDoesNot) {
  EXPECT_EQ(events({{2, 5, 9, 100}, {2, 5, 9, 110}, {2, 6, 9, 120}, {2, 6, 9, 130}}),
            (V{2, 0, 2, 0}));
  EXPECT_EQ(events({{1, 3, 3, 200}, {1, 3, 3, 210}, {1, 3, 4, 220}}), (V{1, 0, 1}));
  EXPECT_EQ(events({{4, 3, 3, 300}, {4, 3, 3, 310}, {4, 4, 4, 320}}), (V{4, 0, 4}));
}

TEST_F(MouseTest, ChordsAreReportedOnEveryCall) {
  EXPECT_EQ(events({{3, 5, 9, 100}, {3, 5, 9, 110}, {3, 5, 9, 120}, {0, 5, 9, 130}}),
            (V{3, 3, 3, 0}));
  EXPECT_EQ(events({{7, 5, 9, 200}, {7, 5, 9, 210}}), (V{7, 7}));
  EXPECT_EQ(events({{5, 5, 9, 300}, {6, 5, 9, 310}, {6, 6, 9, 320}}), (V{0, 0, 0}));
}

TEST_F(MouseTest, OnlyTheWorkingButtonDoubleClicks) {
  std::vector<State> left_twice = {{1, 5, 9, 100}, {0, 5, 9, 105}, {1, 5, 9, 110}};
  EXPECT_EQ(events(left_twice), (V{1, 0, 1}));
  inmouse_reset();
  EXPECT_EQ(events({{1, 5, 9, 500}, {0, 5, 9, 505}, {1, 5, 9, 510}}, 1), (V{1, 0, 9}));
}

TEST_F(MouseTest, AnotherButtonBetweenTheClicksBreaksTheDoubleClick) {
  EXPECT_EQ(
      events({{2, 5, 9, 100}, {0, 5, 9, 102}, {1, 5, 9, 104}, {0, 5, 9, 106}, {2, 5, 9, 108}}),
      (V{2, 0, 1, 0, 2}));
}

TEST_F(MouseTest, TheWorkingButtonIsForcedIntoRange) {
  int y, x, wb = 5;
  memcon_mouse(0, 1, 1);
  inmouse(&y, &x, &wb);
  EXPECT_EQ(wb, 2);
  wb = -3;
  memcon_mouse(0, 1, 1);
  inmouse(&y, &x, &wb);
  EXPECT_EQ(wb, 1);
}

// The clock counts hundredths of the hour; clicks either side of the turn of the hour are
// measured across it, and a click an hour-fraction later is no double click.
TEST_F(MouseTest, DoubleClicksAcrossTheTurnOfTheHour) {
  EXPECT_EQ(events({{2, 5, 9, 359990}, {0, 5, 9, 359995}, {2, 5, 9, 5}}), (V{2, 0, 9}));
  EXPECT_EQ(events({{0, 5, 9, 10}, {2, 5, 9, 200000}, {0, 5, 9, 200005}, {2, 5, 9, 100}}),
            (V{0, 2, 0, 2}));
}

TEST_F(MouseTest, TheCellIsThePixelPositionOverEight) {
  memcon_mouse(2, 12, 45);
  int y, x;
  EXPECT_EQ(m_event(&y, &x), 2);
  EXPECT_EQ(y, 96);
  EXPECT_EQ(x, 360);
}

TEST_F(MouseTest, TheKeyBarKeyIsWhereTheButtonIsLetGo) {
  struct Case {
    int col, code;
  };
  for (Case c : {Case{0, 59}, Case{7, 59}, Case{8, 60}, Case{17, 61}, Case{71, 67}, Case{72, 68},
                 Case{79, 68}}) {
    memcon_mouse(1, 24, 3); // pressed over F1, moved while held, let go over the case's column
    memcon_mouse(1, 24, 40);
    memcon_mouse(0, 24, c.col);
    EXPECT_EQ(mousefunkey(24, 3), c.code) << c.col;
    EXPECT_EQ(memcon_mouse_left(), 0);
  }
  // Let go off the grid (a larger terminal): no key.
  for (auto [row, col] : {std::pair{27, 75}, {24, 85}, {30, 100}}) {
    memcon_mouse(1, 24, 75);
    memcon_mouse(1, row, col);
    memcon_mouse(0, row, col);
    EXPECT_EQ(mousefunkey(24, 75), 0) << row << "," << col;
  }
}

// A press off the grid is not reported down until it is let go; the pointer is reported where
// it is; the wheel comes with the state it was turned in, and only with it.
TEST_F(MouseTest, TheDriverStateOffTheGridAndTheWheel) {
  struct Case {
    int status, row, col, wheel; // given
    int seen, wheel_seen;        // read
  } cases[] = {
      {1, 27, 75, 0, 0, 0}, {1, 20, 75, 0, 0, 0}, {0, 20, 75, 0, 0, 0}, // pressed off the grid
      {2, 10, 75, 0, 2, 0}, {2, 10, 90, 0, 2, 0}, {0, 10, 90, 0, 0, 0}, // pressed on it
      {0, 5, 5, 1, 0, 1},   {0, 5, 90, -2, 0, 0},                       // the wheel on and off
  };
  for (const Case& c : cases) {
    if (c.wheel)
      memcon_wheel(c.wheel, c.row, c.col);
    else
      memcon_mouse(c.status, c.row, c.col);
  }
  for (const Case& c : cases) {
    MOUSE_CELL m = m_event_cell();
    EXPECT_EQ(m.status, c.seen) << c.row << "," << c.col;
    EXPECT_EQ(m.y, c.row);
    EXPECT_EQ(m.x, c.col);
    EXPECT_EQ(m.wheel, c.wheel_seen) << c.row << "," << c.col;
  }
  EXPECT_EQ(m_event_cell().wheel, 0) << "only with the state it came with";
}

// A picture drawn as pixels: '.' the screen shows through, '#' black, 'o' white, '~' inverted.
std::vector<unsigned int> masks(const std::vector<std::string>& art) {
  std::vector<unsigned int> m(32, 0);
  for (int r = 0; r < 16; r++)
    for (int b = 0; b < 16; b++) {
      char c = art[static_cast<size_t>(r)][static_cast<size_t>(b)];
      unsigned int bit = 1u << (15 - b);
      if (c == '.' || c == '~') m[static_cast<size_t>(r)] |= bit;
      if (c == 'o' || c == '~') m[static_cast<size_t>(r) + 16] |= bit;
    }
  return m;
}

TEST_F(MouseTest, PointerPicturesAreKnownByTheirPixels) {
  std::vector<std::string> tick = {
      "................", "................", "................", "........oo......",
      ".......oo.......", "......oo........", "oo...oo.........", ".oo.oo..........",
      "..ooo...........", "...o............", "................", "................",
      "................", "................", "................", "................"};
  std::vector<std::string> cross = {
      "................", "................", "................", "................",
      "................", "oo....oo........", ".oo..oo.........", "..oooo..........",
      "...oo...........", "..oooo..........", ".oo..oo.........", "oo....oo........",
      "................", "................", "................", "................"};
  std::vector<std::string> down = {
      "................", "................", "................", "................",
      "................", "................", ".......##.......", ".......oo.......",
      ".......oo.......", ".......oo.......", ".......oo...#...", ".......oo.......",
      "....oooooooo....", ".....oooooo.....", "......oooo......", ".......oo......."};
  struct Case {
    std::vector<std::string> art;
    int number;
  };
  for (const Case& c : {Case{tick, 1}, Case{cross, 2}, Case{down, 4}}) {
    cursors_list(0);
    std::vector<unsigned int> m = masks(c.art);
    m_draw_cursorg(1, 1, m.data());
    EXPECT_EQ(memcon_picture(), c.number);
  }
  // a picture the program does not have leaves the pointer as it was
  std::vector<unsigned int> m = masks(down);
  m[10] = 0xFE7F;
  m_draw_cursorg(1, 1, m.data());
  EXPECT_EQ(memcon_picture(), 4);
}

TEST_F(MouseTest, CursorsListSetsEachPictureByNumber) {
  for (int n : {3, 1, 4, 2, 0}) {
    cursors_list(n);
    EXPECT_EQ(memcon_picture(), n);
  }
  cursors_list(5);
  EXPECT_EQ(memcon_picture(), 0);
}

} // namespace
