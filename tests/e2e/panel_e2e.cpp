// The real tavorn in an 80 x 25 pseudo-terminal on a catalog made beforehand with the catalog
// tool: the arrow keys move the cursor bar, a mouse click selects an item.
#include "tests/e2e/e2e_catalog.h"
#include "tests/e2e/tavorn_screen_texts.h"
#include "tests/e2e/vterm_terminal.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Where the bar is: the first cell of the right panel's item slot shown in black or yellow on
// cyan, or (-1, -1); more than one such slot gives (-2, -2).
struct BarAt {
  int row = -1, col = -1;
  bool operator==(const BarAt&) const = default;
};

BarAt find_bar(const VtermTerminal& t) {
  BarAt at;
  for (int row = 2; row <= 15; row++) {
    for (int col : {41, 54, 67}) {
      int attr = pc_attr(t.cell(row, col));
      if (attr != 0x30 && attr != 0x3E) continue;
      if (at.row >= 0) return {-2, -2};
      at = {row, col};
    }
  }
  return at;
}

std::ostream& operator<<(std::ostream& os, const BarAt& b) {
  return os << "(" << b.row << ", " << b.col << ")";
}

// The item slot's text as the panel shows it: 8 name characters, a separator, 3 extension ones.
std::string slot_text(const VtermTerminal& t, int row, int col) {
  std::string s;
  for (int k = 0; k < 12; k++) s += t.cell(row, col + k).text;
  return s;
}

struct TavornPanel : testing::Test {
  ScratchDir dir;
  std::unique_ptr<VtermTerminal> t;

  // A catalog loaded by the catalog tool from CSV rows (after the header).
  void make_catalog(const std::string& rows) {
#ifdef TAVORN_FBD_BIN
    ASSERT_EQ("", load_catalog_rows(dir, rows));
#else
    (void)rows;
    GTEST_SKIP() << "no catalog tool built";
#endif
  }

  // Files FILE01.DAT .. FILEnn.DAT at the catalog's root (a blank path).
  void make_catalog(int files) {
    std::string rows;
    for (int k = 1; k <= files; k++) {
      char row[96];
      std::snprintf(row, sizeof row, ",FILE%02d,DAT,file,1995-03-14,10:20:30,%d,BOX1,D%d,%d,note\n",
                    k, 1000 * k, k, k);
      rows += row;
    }
    make_catalog(rows);
  }

  void start(TermOptions opt = {}) {
    opt.cwd = dir.path;
    t = std::make_unique<VtermTerminal>(std::vector<std::string>{TAVORN_BIN}, opt);
    ASSERT_TRUE(t->wait_for_text(key_bar_base)) << describe_screen(*t);
  }

  // The bar at `want`, and the rest of the redraw read as well.
  bool wait_bar(BarAt want) {
    if (!t->wait_until([&] { return find_bar(*t) == want; })) return false;
    t->settle(50);
    return true;
  }
};

TEST_F(TavornPanel, ArrowKeysMoveTheBar) {
  ASSERT_NO_FATAL_FAILURE(make_catalog(20));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(wait_bar({2, 41})) << describe_screen(*t);
  EXPECT_EQ("FILE01   DAT", slot_text(*t, 2, 41));

  // (key, where the bar ends, the item it is on): 14 items to a column.
  struct Step {
    const char* key;
    BarAt bar;
    const char* item;
  } steps[] = {
      {"Down", {3, 41}, "FILE02.DAT"}, {"Down", {4, 41}, "FILE03.DAT"},
      {"Up", {3, 41}, "FILE02.DAT"},   {"Right", {3, 54}, "FILE16.DAT"},
      {"Left", {3, 41}, "FILE02.DAT"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    t->send_key(s.key);
    ASSERT_TRUE(wait_bar(s.bar)) << "bar at " << find_bar(*t) << "\n" << describe_screen(*t);
    // The info line names the item under the bar.
    EXPECT_TRUE(t->wait_until([&] { return t->row_text(17).find(s.item) != std::string::npos; }))
        << describe_screen(*t);
    EXPECT_EQ(0x30, pc_attr(t->cell(s.bar.row, s.bar.col + 5)));
  }
  EXPECT_EQ(0x1B, pc_attr(t->cell(2, 41))) << "the first item keeps its own colour";
}

TEST_F(TavornPanel, MouseClickSelectsAnItem) {
  ASSERT_NO_FATAL_FAILURE(make_catalog(3));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(wait_bar({2, 41})) << describe_screen(*t);

  t->click(3, 45); // FILE02.DAT
  ASSERT_TRUE(t->wait_for_text("You have selected 1 item. ")) << describe_screen(*t);
  EXPECT_TRUE(wait_bar({3, 41}));
  EXPECT_EQ(0x3E, pc_attr(t->cell(3, 41))) << "the bar on a selected item";

  t->send_key("Down");
  ASSERT_TRUE(wait_bar({4, 41})) << describe_screen(*t);
  for (int col = 41; col < 53; col++) EXPECT_EQ(0x1E, pc_attr(t->cell(3, col))) << col;
  EXPECT_EQ(0x1B, pc_attr(t->cell(2, 41)));
  EXPECT_EQ("FILE02   DAT", slot_text(*t, 3, 41));

  // A second click deselects it.
  t->click(3, 45);
  ASSERT_TRUE(t->wait_for_gone("You have selected")) << describe_screen(*t);
  t->send_key("Down");
  ASSERT_TRUE(wait_bar({4, 41})) << describe_screen(*t);
  EXPECT_EQ(0x1B, pc_attr(t->cell(3, 41)));
}

// A part is entered with Enter and left through "..", and the same with a right double click;
// on the way back the bar is on the part again.
TEST_F(TavornPanel, PartsEnteredByEnterAndByRightDoubleClick) {
  ASSERT_NO_FATAL_FAILURE(
      make_catalog(",DOCS,,part,1994-05-03,14:39:00,0,,,0,\n"
                   "\\DOCS,..,,part,1994-05-03,14:39:00,0,,,0,\n"
                   "\\DOCS,README,TXT,file,2003-01-15,08:31:52,2048,BOX3,DOC01,1,\n"
                   ",ALPHA,TXT,file,1994-04-30,20:00:00,312,BOX0,BOOT1,1,\n"));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(wait_bar({2, 41})) << describe_screen(*t);
  EXPECT_EQ("DOCS        ", slot_text(*t, 2, 41));
  EXPECT_NE(std::string::npos, t->row_text(17).find("◄SUB-DIR►")) << describe_screen(*t);

  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "right double click" : "Enter");
    auto open_item = [&](int row) {
      if (!mouse) return t->send_key("Enter");
      t->click(row, 45, 2);
      t->click(row, 45, 2);
    };
    open_item(2);
    ASSERT_TRUE(t->wait_for_text(" S:\\DOCS ")) << describe_screen(*t);
    ASSERT_TRUE(wait_bar({2, 41})) << describe_screen(*t);
    EXPECT_EQ("..          ", slot_text(*t, 2, 41));
    EXPECT_EQ("README   TXT", slot_text(*t, 3, 41));
    EXPECT_NE(std::string::npos, t->row_text(17).find("◄UP--DIR►")) << describe_screen(*t);

    open_item(2);
    ASSERT_TRUE(t->wait_for_text(" S:\\ ")) << describe_screen(*t);
    ASSERT_TRUE(wait_bar({2, 41})) << describe_screen(*t);
    EXPECT_EQ("DOCS        ", slot_text(*t, 2, 41));
    EXPECT_EQ("ALPHA    TXT", slot_text(*t, 3, 41));
  }
}

// Keys that come faster than the screen is sent (one read holds them all) end on the screen
// the same keys give one by one.
TEST_F(TavornPanel, ABurstOfKeysEndsOnTheScreenOfTheKeysOneByOne) {
  ASSERT_NO_FATAL_FAILURE(make_catalog(100));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(wait_bar({2, 41})) << describe_screen(*t);
  // Down, Ins, Right, PgDn and Up as xterm sends them with the cursor keys in normal mode.
  std::vector<std::string> keys(40, "\x1b[B");
  for (const char* k : {"\x1b[2~", "\x1b[2~", "\x1b[C", "\x1b[6~", "\x1b[A", "\x1b[2~"})
    keys.push_back(k);
  std::string burst;
  for (const auto& k : keys) burst += k;
  t->send(burst);
  t->settle(200);
  std::string after_burst = t->screen_image();
  EXPECT_NE(std::string::npos, t->screen_text().find("You have selected")) << describe_screen(*t);

  ScratchDir again_dir;
  std::swap(dir.path, again_dir.path); // the same catalog, fresh
  ASSERT_NO_FATAL_FAILURE(make_catalog(100));
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(wait_bar({2, 41})) << describe_screen(*t);
  for (const auto& k : keys) {
    t->send(k);
    t->settle(30);
  }
  t->settle(200);
  EXPECT_EQ(after_burst, t->screen_image()) << describe_screen(*t);
}

// In a terminal larger than the grid the pointer is reported beyond it: a click there does
// nothing, neither the key under it on the key bar nor an item at the right panel's edge.
TEST_F(TavornPanel, ClicksOffTheGridDoNothing) {
  ASSERT_NO_FATAL_FAILURE(make_catalog(20));
  if (IsSkipped()) return;
  TermOptions opt;
  opt.rows = 30;
  opt.cols = 100;
  ASSERT_NO_FATAL_FAILURE(start(opt));
  ASSERT_TRUE(wait_bar({2, 41})) << describe_screen(*t);
  t->click(27, 75); // below "10Quit"
  t->click(5, 90);  // right of an item of the right panel
  t->click(12, 85, 2);
  t->click(12, 85, 2);       // a right double click there
  t->mouse_press(6, 95, 65); // the wheel
  t->settle(300);
  EXPECT_EQ(find_bar(*t), (BarAt{2, 41})) << describe_screen(*t);
  EXPECT_EQ(std::string::npos, t->screen_text().find("You have selected")) << describe_screen(*t);
  EXPECT_EQ(std::string::npos, t->screen_text().find("Do you wish to quit")) << describe_screen(*t);
  EXPECT_TRUE(t->running());

  t->click(5, 45); // on the grid a click acts
  ASSERT_TRUE(t->wait_for_text("You have selected 1 item. ")) << describe_screen(*t);
  EXPECT_TRUE(wait_bar({5, 41}));
}

// A click below the items scrolls one item; the wheel moves the bar three items a notch.
TEST_F(TavornPanel, AClickBelowTheItemsScrollsOneItemAndTheWheelThree) {
  ASSERT_NO_FATAL_FAILURE(make_catalog(100));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(wait_bar({2, 41})) << describe_screen(*t);
  t->click(20, 50, 2);
  ASSERT_TRUE(wait_bar({15, 67})) << describe_screen(*t);
  t->settle(300);
  EXPECT_EQ("FILE02   DAT", slot_text(*t, 2, 41)) << describe_screen(*t);

  t->mouse_press(5, 45, 64); // up a notch, then two down
  ASSERT_TRUE(wait_bar({12, 67})) << describe_screen(*t);
  t->send("\x1b[<65;46;6M\x1b[<65;46;6M");
  ASSERT_TRUE(wait_bar({15, 67})) << describe_screen(*t);
  EXPECT_EQ("FILE05   DAT", slot_text(*t, 2, 41)) << describe_screen(*t);
  EXPECT_EQ(std::string::npos, t->screen_text().find("You have selected")) << describe_screen(*t);
}

} // namespace
