// What a mouse press does on the panels, on a real catalog and on tables built directly:
// selecting, moving the bar, entering by double click, switching panels, scrolling while held;
// and the pointer picture over each place.
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "panel_fixture.h"
#include "panels/panel_mouse.h"
#include "screen/mouse.h"

namespace {

// A catalog at whose root panel 1 shows GAMES, TOOLS, readme.txt and setup.exe.
struct PanelMouse : PanelFixture {
  void SetUp() override {
    PanelFixture::SetUp();
    inmouse_reset();
    ASSERT_NO_FATAL_FAILURE(open_catalog({}));
    put("", "GAMES", ATTR_PART);
    put("\\GAMES", "..", ATTR_PART);
    put("\\GAMES", "doom.exe", ATTR_FILE);
    put("", "TOOLS", ATTR_PART);
    put("\\TOOLS", "..", ATTR_PART);
    put("", "readme.txt", ATTR_FILE);
    put("", "setup.exe", ATTR_FILE);
    init_inf(1);
  }
  void TearDown() override {
    closef(fcfbd);
    PanelFixture::TearDown();
  }
  void put(const std::string& where, const std::string& full, unsigned char attr) {
    store(catalog_record(where, full, attr, 1000, 14, 2, 1997));
  }
  // The left panel given the catalog, drawn passive.
  void show_left() {
    fill_buff(0);
    inf[0].flagm |= PF_CREATED;
    show_tabl(0);
  }
  std::string item_name(int nt) { return std::string(tab[nt][inf[nt].cap + inf[nt].csp].name, 8); }
  std::string path_of(int nt) { return std::string(inf[nt].path, 10); }
};

// Cells of panel 1's first item column: rows 2 to 5 hold GAMES, TOOLS, readme.txt, setup.exe.
constexpr int COL1 = 45;

TEST_F(PanelMouse, ALeftClickSelectsAFileAndASecondDeselectsIt) {
  ASSERT_EQ(cols(4, 41, 52), "readme   txt");
  EXPECT_EQ(mousepress(1, ME_LEFT, 4, COL1), 1);
  EXPECT_EQ(inf[1].csp, 2);
  EXPECT_EQ(inf[1].sel, 1);
  EXPECT_EQ(tab[1][2].color, COLOR_SELECTED);
  expect_golden("mouse-left-click-selects-file");

  EXPECT_EQ(mousepress(1, ME_LEFT, 4, COL1 + 5), 1);
  EXPECT_EQ(inf[1].sel, 0);
  EXPECT_EQ(tab[1][2].color, COLOR_PLAIN);
  EXPECT_EQ(memcon_attr(4, 41), 0x30); // the bar, on a plain item
  EXPECT_EQ(cols(rows - 7, 41, 52), "readme.txt  ");
}

TEST_F(PanelMouse, ALeftClickOnAPartOnlyMovesTheBar) {
  EXPECT_EQ(mousepress(1, ME_LEFT, 3, COL1), 1);
  EXPECT_EQ(inf[1].csp, 1);
  EXPECT_EQ(inf[1].sel, 0);
  EXPECT_EQ(tab[1][1].color, COLOR_PLAIN);
  expect_golden("mouse-left-click-on-part");
}

TEST_F(PanelMouse, ARightClickMovesTheBarWithoutSelecting) {
  EXPECT_EQ(mousepress(1, ME_RIGHT, 5, COL1), 1);
  EXPECT_EQ(item_name(1), "setup   ");
  EXPECT_EQ(inf[1].sel, 0);
  EXPECT_EQ(memcon_attr(5, 41), 0x30);
  EXPECT_EQ(memcon_attr(2, 41), 0x1B);
}

TEST_F(PanelMouse, AClickInThePassivePanelMakesItActiveAndActsThere) {
  show_left();
  EXPECT_EQ(mousepress(1, ME_LEFT, 5, 5), 0);
  EXPECT_TRUE(inf[0].flagm & PF_ACTIVE);
  EXPECT_FALSE(inf[1].flagm & PF_ACTIVE);
  EXPECT_EQ(item_name(0), "setup   ");
  EXPECT_EQ(inf[0].sel, 1);
  expect_golden("mouse-click-activates-passive-panel");
}

TEST_F(PanelMouse, AClickInAHiddenPanelsHalfDoesNothing) {
  std::string before = memcon_dump();
  EXPECT_EQ(mousepress(1, ME_LEFT, 4, 10), 1);
  EXPECT_EQ(mousepress(1, ME_DOUBLE, 2, 10), 1);
  EXPECT_EQ(memcon_dump(), before);
  EXPECT_EQ(inf[1].csp, 0);
  EXPECT_TRUE(inf[1].flagm & PF_ACTIVE);
}

TEST_F(PanelMouse, ARightDoubleClickReleasedOverTheItemEntersIt) {
  memcon_mouse(2, 2, COL1); // still held
  memcon_mouse(0, 2, COL1 + 3);
  EXPECT_EQ(mousepress(1, ME_DOUBLE, 2, COL1), 1);
  EXPECT_EQ(path_of(1), "\\GAMES    ");
  EXPECT_EQ(cols(3, 41, 52), "doom     exe");
}

TEST_F(PanelMouse, ADoubleClickReleasedOverAnotherItemDoesNotEnter) {
  memcon_mouse(2, 2, COL1);
  memcon_mouse(2, 3, COL1); // moved to TOOLS while held
  memcon_mouse(0, 3, COL1);
  EXPECT_EQ(mousepress(1, ME_DOUBLE, 2, COL1), 1);
  EXPECT_EQ(path_of(1), std::string(10, ' '));
  EXPECT_EQ(inf[1].csp, 0); // the bar stays where the double click was
  EXPECT_EQ(memcon_picture(), 0);
}

TEST_F(PanelMouse, ADoubleClickReleasedOffTheItemRowsDoesNotEnter) {
  // Row 1 of the third column is no item, whatever its page position would compute to.
  memcon_mouse(0, 1, 40 + 14);
  EXPECT_EQ(mousepress(1, ME_DOUBLE, 2, COL1), 1);
  EXPECT_EQ(path_of(1), std::string(10, ' '));
}

TEST_F(PanelMouse, BothButtonsShowTheCrossUntilLetGoAndChangeNothing) {
  std::string before = memcon_dump();
  memcon_mouse(3, 4, COL1);
  memcon_mouse(3, 6, COL1);
  memcon_mouse(0, 6, COL1);
  EXPECT_EQ(mousepress(1, ME_CHORD, 4, COL1), 1);
  EXPECT_EQ(memcon_mouse_left(), 0);
  EXPECT_EQ(memcon_picture(), 0);
  EXPECT_EQ(memcon_dump(), before);
  EXPECT_EQ(inf[1].sel, 0);
}

TEST_F(PanelMouse, TheMiddleButtonMovesTheBarPositionButDrawsNoBar) {
  EXPECT_EQ(mousepress(1, ME_MIDDLE, 4, COL1), 1);
  EXPECT_EQ(inf[1].csp, 2);
  EXPECT_EQ(inf[1].sel, 0);
  EXPECT_EQ(memcon_attr(2, 41), 0x1B);
  EXPECT_EQ(memcon_attr(4, 41), 0x1B);
}

// Tables built directly, for the geometry of longer pages.
struct PanelMouseTable : PanelFixture {
  void SetUp() override {
    PanelFixture::SetUp();
    inmouse_reset();
    bare_panels();
  }
};

TEST_F(PanelMouseTable, AClickPastTheLastItemPutsTheBarOnIt) {
  load_items(1, numbered(10));
  show_active(1);
  ASSERT_EQ(inf[1].nr, 14);
  EXPECT_EQ(mousepress(1, ME_RIGHT, 2, 40 + 28), 1); // third column, first row
  EXPECT_EQ(inf[1].csp, 9);
  expect_golden("mouse-click-third-column-ten-items");
}

TEST_F(PanelMouseTable, ItemColumnsAreThirteenWide) {
  load_items(1, numbered(42));
  show_active(1);
  struct Case {
    int row, col, csp;
  };
  for (Case c : {Case{2, 40, 0}, Case{2, 53, 0}, Case{2, 54, 14}, Case{15, 66, 27},
                 Case{15, 67, 41}, Case{9, 79, 35}}) {
    mousepress(1, ME_RIGHT, c.row, c.col);
    EXPECT_EQ(inf[1].csp, c.csp) << c.row << "," << c.col;
  }
}

// The button held from `from` for `held` hundredths on `row`, then let go there: one state a
// hundredth, each setting the clock.
void hold(int button, int row, long from, int held) {
  for (int k = 0; k <= held; k++) memcon_mouse(k < held ? button : 0, row, 50, from + k);
}

// A press held below or above the items scrolls as a held key repeats: one item at once, the
// next after half a second, then ten a second; so a click moves one item.
TEST_F(PanelMouseTable, AHeldScrollPressRepeatsAsAHeldKey) {
  struct Case {
    int held; // hundredths
    int items;
  } cases[] = {{0, 1}, {20, 1}, {49, 1}, {50, 2}, {59, 2}, {60, 3}, {100, 7}, {300, 27}};
  for (bool below : {true, false}) {
    for (Case c : cases) {
      SCOPED_TRACE((below ? "below, held " : "above, held ") + std::to_string(c.held));
      load_items(1, numbered(200));
      inf[1].cap = inf[1].csp = 0;
      show_active(1);
      if (!below)
        for (int i = 0; i < 141; i++) down(1);
      int cap = inf[1].cap;
      int row = below ? 20 : 1;
      hold(2, row, 1000, c.held);
      EXPECT_EQ(mousepress(1, ME_RIGHT, row, 50), 1);
      EXPECT_EQ(inf[1].cap, below ? cap + c.items : cap - c.items);
      EXPECT_EQ(inf[1].csp, below ? 41 : 0);
      EXPECT_EQ(inf[1].sel, 0);
      EXPECT_EQ(memcon_mouse_left(), 0);
    }
  }
  // The page that began at item 100 scrolled back 27 items, the bar on its first.
  EXPECT_EQ(cols(2, 41, 52), "F0074    TXT");
  EXPECT_EQ(memcon_attr(2, 41), 0x30);
  clock_real();
}

TEST_F(PanelMouseTable, HeldWithTheLeftButtonSelectsAsItScrolls) {
  load_items(1, numbered(50));
  show_active(1);
  hold(1, 20, 2000, 50);
  mousepress(1, ME_LEFT, 20, 50);
  EXPECT_EQ(inf[1].cap, 2);
  EXPECT_EQ(inf[1].sel, 2); // the items at the end of each page scrolled past
  EXPECT_EQ(tab[1][41].color, COLOR_SELECTED);
  EXPECT_EQ(tab[1][42].color, COLOR_SELECTED);
  clock_real();
}

TEST_F(PanelMouseTable, MovingOffTheScrollRowStopsTheScrolling) {
  load_items(1, numbered(50));
  show_active(1);
  memcon_mouse(2, 10, 50); // moved up into the items, still held
  memcon_mouse(0, 10, 50);
  mousepress(1, ME_RIGHT, 20, 50);
  EXPECT_EQ(inf[1].cap, 1);
  EXPECT_EQ(memcon_mouse_left(), 1);
}

// The wheel moves the bar of the panel under the pointer three items a notch, as Up and Down
// would, selecting nothing; a passive panel takes the focus first, as for a press.
TEST_F(PanelMouseTable, TheWheelMovesTheBarOfThePanelUnderThePointer) {
  load_items(1, numbered(50));
  show_active(1);
  struct Step {
    int notches, row, col;
    int nt, csp0, csp1;
  };
  auto check = [](int nt, const Step& s) {
    EXPECT_EQ(mousewheel(nt, s.notches, s.row, s.col), s.nt);
    EXPECT_EQ(inf[0].csp, s.csp0);
    EXPECT_EQ(inf[1].csp, s.csp1);
    EXPECT_EQ(inf[0].sel + inf[1].sel, 0);
  };
  for (Step s : {Step{1, 5, 50, 1, 0, 3}, Step{2, 9, 60, 1, 0, 9}, Step{-1, 2, 79, 1, 0, 6},
                 Step{-5, 5, 50, 1, 0, 0}, Step{1, 5, 10, 1, 0, 0}, Step{1, 24, 50, 1, 0, 0},
                 Step{1, 5, 80, 1, 0, 0}}) { // up at the top; the hidden half; the key bar; off
    SCOPED_TRACE(std::to_string(s.notches) + " at " + std::to_string(s.col));
    check(1, s);
  }
  EXPECT_EQ(memcon_attr(2, 41), 0x30);
  load_items(0, numbered(20));
  inf[0].flagm |= PF_CREATED;
  show_tabl(0);
  check(1, {1, 5, 10, 0, 3, 0});
  EXPECT_TRUE(inf[0].flagm & PF_ACTIVE);
  EXPECT_FALSE(inf[1].flagm & PF_ACTIVE);
}

TEST_F(PanelMouseTable, AnEmptyPanelOnlyTakesTheFocus) {
  load_items(0, numbered(3));
  inf[0].flagm |= PF_CREATED;
  show_tabl(0);
  inf[1].flagm |= PF_CREATED;
  show_active(1); // empty
  EXPECT_EQ(mousepress(0, ME_LEFT, 2, 45), 1);
  EXPECT_TRUE(inf[1].flagm & PF_ACTIVE);
  EXPECT_FALSE(inf[0].flagm & PF_ACTIVE);
  EXPECT_EQ(memcon_mouse_left(), 0);
}

TEST_F(PanelMouseTable, ThePointerPictureFollowsThePlace) {
  load_items(1, numbered(5));
  show_active(1);
  struct Case {
    int row, col, picture;
  };
  for (Case c : {Case{1, 50, 3}, Case{0, 50, 0}, Case{2, 50, 0}, Case{15, 79, 0}, Case{16, 40, 4},
                 Case{22, 60, 4}, Case{23, 60, 0}, Case{24, 60, 0}, Case{1, 10, 0}, Case{16, 10, 0},
                 Case{1, 85, 0}, Case{20, 90, 0}, Case{27, 50, 0}}) { // off the grid: the arrow
    cursors_list(c.picture == 0 ? 1 : 0);
    mouseformcursor(c.row, c.col);
    EXPECT_EQ(memcon_picture(), c.picture) << c.row << "," << c.col;
  }
}

} // namespace
