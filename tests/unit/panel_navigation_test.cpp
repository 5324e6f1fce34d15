// Moving the bar over a BASE table of 14 rows a column (42 positions a page): a table of
// (load, cap, csp, move) -> (cap, csp), each checked also on the screen, where exactly one item
// carries the bar and the info line names the item under it.
#include "panel_fixture.h"

namespace {

// Each move is tested by writing cap, the table index of the page's first item, and csp, the bar's
// position on the page, straight into inf[1], calling one function on panel 1 and reading both
// fields back with the console cells. The table must be loaded and drawn before the move runs,
// since the checks compare tab[1] with what is on the screen. The selection tests build on the
// same fixture with a table of mixed attributes, and compare the sel counter with the colours
// stored in tab[1].
constexpr int W = 42, NR = 14;

// The item under the bar is cap + csp. Except for the empty table, a row should start from a state
// that already keeps the rules checked after the move: cap + csp < load, and a scrolled page that
// is full.
struct Move {
  int load, cap, csp;
  void (*op)(int);
  const char* name;
  int want_cap, want_csp;
};

// With 60 items the last full page starts at 60 - 42 = 18, so its last position is item 18 + 41 =
// 59. Right adds 14 to the item: 30 becomes 44 = 14 + 30 in a table of 100. From cap 10 in a table
// of 60 a whole column more would give cap 24 and leave only 36 items, so the page stops at 18
// with the bar on the last item.
const Move MOVES[] = {
    {60, 0, 5, down, "down within the page", 0, 6},
    {60, 0, 41, down, "down from the last position scrolls by one item", 1, 41},
    {60, 18, 41, down, "down on the last item", 18, 41},
    {5, 0, 4, down, "down on the last item of a short table", 0, 4},
    {60, 5, 0, up, "up from the first position scrolls back by one", 4, 0},
    {60, 0, 7, up, "up within the page", 0, 6},
    {60, 0, 0, up, "up on the first item", 0, 0},
    {60, 0, 3, right, "right within the page", 0, 17},
    {20, 0, 10, right, "right past the last item stops on it", 0, 19},
    {100, 0, 30, right, "right from the third column scrolls by a column", 14, 30},
    {60, 10, 30, right, "right near the end ends the page with the last item", 18, 41},
    {35, 0, 30, right, "right from the third column of a short table", 0, 34},
    {60, 18, 41, right, "right on the last item", 18, 41},
    {60, 0, 20, left, "left within the page", 0, 6},
    {60, NR, 5, left, "left with cap = nr goes to the first item", 0, 0},
    {60, 18, 5, left, "left from the first column scrolls back by a column", 4, 5},
    {60, 0, 5, left, "left from the first column of the first page", 0, 0},
    {60, 0, 0, left, "left on the first item", 0, 0},
    {60, 18, 3, pgdn, "pgdn on the last page goes to the last item", 18, 41},
    {100, 0, 7, pgdn, "pgdn to a page that is not the last", 42, 0},
    {60, 0, 7, pgdn, "pgdn to the last page ends it with the last item", 18, 41},
    {20, 0, 3, pgdn, "pgdn in a short table", 0, 19},
    {60, 0, 9, pgup, "pgup on the first page goes to the first item", 0, 0},
    {100, 50, 3, pgup, "pgup to the last position of the previous page", 8, 41},
    {100, 10, 5, pgup, "pgup to the first page keeps the item", 0, 15},
    {100, 30, 20, pgup, "pgup to the first page, item beyond it", 0, 41},
    {100, W, 3, pgup, "pgup with cap = W", 0, 41},
    {60, 18, 20, home, "home", 0, 0},
    {60, 0, 3, end, "end of a long table", 18, 41},
    {20, 0, 3, end, "end of a short table", 0, 19},
    {0, 0, 0, down, "down on an empty table", 0, 0},
    {0, 0, 0, pgdn, "pgdn on an empty table", 0, 0},
};

struct PanelNavigation : PanelFixture {
  void SetUp() override {
    PanelFixture::SetUp();
    bare_panels();
  }

  // Exactly one page position carries the bar: the one at csp, showing item cap + csp.
  void expect_bar_drawn(const char* name) {
    const INFO_STRU& p = inf[1];
    int bars = 0;
    for (int pos = 0; pos < W; pos++) {
      // Positions run down a column before going to the next: position 17 is row 17 % 14 + 2 = 5
      // and column 41 + 13 = 54.
      int y = pos % NR + 2, x = 41 + 13 * (pos / NR);
      if (memcon_attr(y, x) == 0x30) bars++;
      // Positions past the last item have no name to compare, but they are still counted for a
      // stray bar. A table of 5 items compares positions 0 to 4 and looks for the bar in all 42.
      if (pos < p.load - p.cap) {
        std::string shown = cols(y, x, x + 4);
        ASSERT_EQ(shown, std::string(tab[1][p.cap + pos].name, 5)) << name << " at " << pos;
      }
    }
    EXPECT_EQ(bars, p.load ? 1 : 0) << name;
    // An empty table has no item under the bar, so the lookups below would compare the screen with
    // an entry that was never loaded.
    if (p.load == 0) return;
    int y = p.csp % NR + 2, x = 41 + 13 * (p.csp / NR);
    EXPECT_EQ(memcon_attr(y, x), 0x30) << name;
    EXPECT_EQ(cols(rows - 7, 41, 45), std::string(tab[1][p.cap + p.csp].name, 5)) << name;
  }
};

TEST_F(PanelNavigation, MovesKeepTheInvariantsAndTheScreen) {
  for (const Move& m : MOVES) {
    // SetUp runs once for the whole table of moves, so the panels are prepared again for each row.
    bare_panels();
    load_items(1, numbered(m.load));
    inf[1].cap = m.cap;
    inf[1].csp = m.csp;
    // Drawing comes after cap and csp are set, so the move starts from a screen that agrees with
    // them.
    show_active(1);
    m.op(1);
    EXPECT_EQ(inf[1].cap, m.want_cap) << m.name;
    EXPECT_EQ(inf[1].csp, m.want_csp) << m.name;
    // For an empty table cap + csp is 0, which is not less than a load of 0, so the first check
    // can't hold there.
    if (m.load > 0) {
      EXPECT_LT(inf[1].cap + inf[1].csp, m.load) << m.name;
      // A page may be short only when it starts at item 0. With 60 items cap 18 leaves exactly 42
      // and passes, while 19 would leave 41 and fail.
      EXPECT_TRUE(inf[1].cap == 0 || m.load - inf[1].cap >= W) << m.name;
    }
    expect_bar_drawn(m.name);
  }
}

TEST_F(PanelNavigation, DownThroughTheWholeTableAndBackVisitsEveryItem) {
  load_items(1, numbered(100));
  show_active(1);
  for (int i = 1; i < 100; i++) {
    down(1);
    ASSERT_EQ(inf[1].cap + inf[1].csp, i);
  }
  // The first 41 moves take csp to 41 and the other 58 each scroll by one, which gives cap 58 =
  // 100 - 42.
  EXPECT_EQ(inf[1].cap, 100 - W);
  for (int i = 98; i >= 0; i--) {
    up(1);
    ASSERT_EQ(inf[1].cap + inf[1].csp, i);
  }
  EXPECT_EQ(inf[1].cap, 0);
  expect_bar_drawn("after the round trip");
}

TEST_F(PanelNavigation, AHiddenPanelDoesNotMoveOrDraw) {
  load_items(1, numbered(60));
  show_active(1);
  clear_tabl(1);
  // Taken after the panel is cleared, so anything the three calls draw shows up as a difference.
  std::string before = memcon_dump();
  down(1);
  pgdn(1);
  ins(1);
  EXPECT_EQ(inf[1].csp, 0);
  EXPECT_EQ(inf[1].sel, 0);
  EXPECT_EQ(memcon_dump(), before);
}

struct PanelSelection : PanelNavigation {
  // Parts first, then the files, as a sorted table would hold them.
  void load_mixed() {
    // The tests rely on these indexes: 0 and 1 are parts, 2 is the hidden file, 6 is the last
    // item.
    load_items(1, {make_item(ATTR_PART, ".."), make_item(ATTR_PART, "DOCS"),
                   make_item(ATTR_HIDDEN, "Io.sys"), make_item(ATTR_FILE, "B.TXT"),
                   make_item(ATTR_FILE, "README"), make_item(ATTR_FILE, "a.txt"),
                   make_item(ATTR_FILE, "notes.txt")});
    show_active(1);
  }
  // Counts from the colours instead of reading sel, so a counter that drifts from the marks is
  // caught.
  int counted() {
    int n = 0;
    for (int i = 0; i < inf[1].load; i++) n += tab[1][i].color == COLOR_SELECTED;
    return n;
  }
  std::string selected() {
    std::string s;
    for (int i = 0; i < inf[1].load; i++)
      if (tab[1][i].color == COLOR_SELECTED) s += std::string(tab[1][i].name, 8) + "|";
    return s;
  }
  // Types a new mask over the old one (Del clears it from the cursor) and ends with Enter.
  void select_by(const std::string& mask, int set) {
    // The mask field holds 12 characters, hence 12 deletions. All keys are queued first because
    // plus_minus reads them during its call.
    for (int i = 0; i < 12; i++) memcon_key(0x5300);
    memcon_keys(mask);
    memcon_key(0x1C0D);
    plus_minus(1, set);
  }
};

TEST_F(PanelSelection, InsTogglesItemsOnlyAndMovesDown) {
  load_mixed();
  ins(1); // ".." is never selected
  ins(1); // nor a part
  EXPECT_EQ(inf[1].sel, 0);
  EXPECT_EQ(inf[1].csp, 2);
  ins(1);
  EXPECT_EQ(inf[1].sel, 1);
  EXPECT_EQ(memcon_attr(4, 41), 0x1E) << "selected, bar gone";
  EXPECT_EQ(memcon_attr(5, 41), 0x30) << "bar on the next item";
  // Only the field changes here, with no redraw; position 6 is screen row 8.
  inf[1].csp = 6;
  ins(1); // the last item: toggled, the bar stays
  EXPECT_EQ(inf[1].csp, 6);
  EXPECT_EQ(memcon_attr(8, 41), 0x3E) << "bar on a selected item";
  EXPECT_EQ(cols(rows - 7, 41, 78), "       You have selected 2 items.     ");
  ins(1);
  EXPECT_EQ(inf[1].sel, 1);
  EXPECT_EQ(memcon_attr(8, 41), 0x30);
  EXPECT_EQ(cols(rows - 7, 41, 78), "       You have selected 1 item.      ");
  EXPECT_EQ(inf[1].sel, counted());
}

TEST_F(PanelSelection, MasksSelectByNameAndExtension) {
  // A mask without a dot matches only an empty extension, letter case counts, and parts stay
  // unselected even when named exactly.
  struct Case {
    const char* mask;
    const char* selected;
  } cases[] = {
      {"*", "README  |"},     {"*.*", "Io      |B       |README  |a       |notes   |"},
      {"*.TXT", "B       |"}, {"*.txt", "a       |notes   |"},
      {"?.TXT", ""},          {"no*.t*", "notes   |"},
      {"DOCS", ""},
  };
  for (const Case& c : cases) {
    bare_panels();
    load_mixed();
    select_by(c.mask, 1);
    EXPECT_EQ(selected(), c.selected) << c.mask;
    EXPECT_EQ(inf[1].sel, counted()) << c.mask;
  }
}

TEST_F(PanelSelection, SelectingTwiceAndUnselectingKeepTheCount) {
  load_mixed();
  select_by("*.txt", 1);
  // The two .txt files are already selected, so this adds three and the count is 5, not 7.
  select_by("*.*", 1);
  EXPECT_EQ(inf[1].sel, 5);
  EXPECT_EQ(counted(), 5);
  select_by("*.txt", 0);
  EXPECT_EQ(inf[1].sel, 3);
  EXPECT_EQ(selected(), "Io      |B       |README  |");
  select_by("*.*", 0);
  EXPECT_EQ(inf[1].sel, 0);
  EXPECT_EQ(cols(rows - 7, 41, 44), "..  ") << "the info line is back";
}

TEST_F(PanelSelection, TheMaskWindowAndEscape) {
  load_mixed();
  std::string before = memcon_dump();
  // Requested before plus_minus runs, yet the picture holds its window: the request waits in the
  // script with the keys.
  memcon_snap();
  memcon_keys("A");
  memcon_key(0x011B); // Esc
  plus_minus(1, 1);
  EXPECT_EQ(inf[1].sel, 0);
  EXPECT_EQ(memcon_dump(), before) << "Esc closes the window and changes nothing";
  EXPECT_EQ(std::string(fltr), "A*.*        ") << "the mask keeps what was typed";
  ASSERT_EQ(memcon_snaps().size(), 1u);
  std::string shown = memcon_snaps()[0];
  EXPECT_NE(shown.find("Select the items"), std::string::npos);
  EXPECT_NE(shown.find("*.*"), std::string::npos);
}

} // namespace
