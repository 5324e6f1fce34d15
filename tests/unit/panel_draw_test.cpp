// Drawing a panel: whole screens compared with golden dumps, and the single rows whose rules
// are easiest to read there (title, info line, box-and-disk area, key bar).
#include "panel_fixture.h"

namespace {

// Each test starts from the fixture's screen with bare_panels() run on it, then loads its own
// items. Rows are counted from 0 at the top and from `rows` at the bottom; the right panel's
// inside is columns 41 to 78.
struct PanelDraw : PanelFixture {
  void SetUp() override {
    PanelFixture::SetUp();
    bare_panels();
  }
  // Both ends are included, and the two-digit hex values are joined by single blanks, so three
  // columns of a row give a text like "1B 1E 1E".
  std::string attrs(int y, int x1, int x2) {
    std::string out;
    for (int x = x1; x <= x2; x++) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02X", memcon_attr(y, x));
      out += buf;
      out += x < x2 ? " " : "";
    }
    return out;
  }
};

// The tests rely on this order by index: 0 GAMES, 1 TOOLS, 2 Io.sys, 3 readme.txt, 4 setup.exe. An
// item put in before the end would shift the bar and the selections they set by hand.
std::vector<ITEM_STRU> mixed_root() {
  std::vector<ITEM_STRU> v;
  v.push_back(make_item(ATTR_PART, "GAMES", 0, 1994, 3, 2, 9, 5));
  v.push_back(make_item(ATTR_PART, "TOOLS", 0, 1996, 11, 30, 18, 0));
  v.push_back(make_item(ATTR_HIDDEN, "Io.sys", 40566, 1991, 4, 9, 5, 0));
  v.push_back(make_item(ATTR_FILE, "readme.txt", 1234, 1999, 12, 31, 23, 59));
  // Only this item has a box, a disk, an Ndisk and a note. The note is exactly 60 characters, so
  // it fills its field and both 30-column lines of the area.
  ITEM_STRU noted = make_item(ATTR_FILE, "setup.exe", 345678, 2003, 1, 5, 10, 47);
  put_field(noted.box, 6, "BOX12");
  put_field(noted.disk, 5, "D0042");
  put_field(noted.info, 60, "The installer of the 2003 release, with the two dictionaries");
  noted.ndsk = 7;
  v.push_back(noted);
  return v;
}

TEST_F(PanelDraw, ActivePanelWithPartsHiddenAndFiles) {
  load_items(1, mixed_root());
  show_active(1);
  expect_golden("panel-draw-mixed-root");
  // The bar is on the first part: the info line shows its mark, the notice fills the area.
  EXPECT_EQ(cols(rows - 7, 41, 78), "GAMES        ◄SUB-DIR►  2/03/94  09:05");
  // Twelve columns make one item: eight for the name, one between, three for the extension.
  EXPECT_EQ(attrs(2, 41, 52), "30 30 30 30 30 30 30 30 30 30 30 30");
}

TEST_F(PanelDraw, HiddenItemAndA2003DateUnderTheBar) {
  load_items(1, mixed_root());
  inf[1].csp = 4; // setup.exe, dated 2003
  show_active(1);
  expect_golden("panel-draw-2003-under-bar");
  // The year by its last two digits: the minutes are shown whole.
  EXPECT_EQ(cols(rows - 7, 41, 79), "setup.exe       345678  5/01/03  10:47║");
  // Item 2 lies in row 4, as the list starts in row 2. The hidden mark takes the column between
  // the padded name and the extension.
  EXPECT_EQ(cols(4, 41, 52), "Io      ▒sys");
}

TEST_F(PanelDraw, BoxDiskAndNoteOfAnItem) {
  load_items(1, mixed_root());
  inf[1].csp = 4;
  show_active(1);
  EXPECT_EQ(cols(rows - 5, 41, 78), " Box BOX12     Disk D0042    Ndisk 7  ");
  // The note breaks after 30 characters even inside a word, here "rele" and "ase".
  EXPECT_EQ(cols(rows - 4, 45, 74), "The installer of the 2003 rele");
  EXPECT_EQ(cols(rows - 3, 45, 74), "ase, with the two dictionaries");
  EXPECT_EQ(attrs(rows - 5, 45, 47), "1B 1E 1E");
}

TEST_F(PanelDraw, NdiskOfFourAndFiveDigitsEndsWhereThreeWould) {
  struct Case {
    unsigned ndsk;
    // Up to three digits start in column 76. A fourth takes the blank before them, and a fifth, as
    // in 65535, also covers the "k" of the label.
    const char* shown; // columns xb + 34 to xb + 38
  } cases[] = {{7, "k 7  "}, {123, "k 123"}, {1234, "k1234"}, {65535, "65535"}};
  for (const Case& c : cases) {
    std::vector<ITEM_STRU> v = {make_item(ATTR_FILE, "a.b")};
    v[0].ndsk = static_cast<uint16_t>(c.ndsk);
    load_items(1, v);
    show_active(1);
    EXPECT_EQ(cols(rows - 5, 74, 78), c.shown) << c.ndsk;
    EXPECT_EQ(memcon_char(rows - 5, 79), 0xBA) << "the frame stays whole";
  }
}

TEST_F(PanelDraw, SelectionLineSingularAndPlural) {
  load_items(1, mixed_root());
  show_active(1);
  // The mark on the item and the count in inf[1].sel are separate, so the test sets both before it
  // draws again.
  tab[1][3].color = COLOR_SELECTED;
  inf[1].sel = 1;
  fill_tabl(1);
  draw_info(1);
  activ_tabl(1);
  expect_golden("panel-draw-selected-one");
  EXPECT_EQ(cols(rows - 7, 41, 78), "       You have selected 1 item.      ");
  tab[1][4].color = COLOR_SELECTED;
  inf[1].sel = 2;
  fill_tabl(1);
  draw_info(1);
  activ_tabl(1);
  expect_golden("panel-draw-selected-two");
  EXPECT_EQ(cols(rows - 7, 41, 78), "       You have selected 2 items.     ");
  EXPECT_EQ(attrs(rows - 7, 41, 42), "1E 1E");
}

TEST_F(PanelDraw, FullPageThenLastPage) {
  load_items(1, numbered(60));
  show_active(1);
  expect_golden("panel-draw-full-page");
  end(1);
  // The page holds 42 items, so the last one starts at item 18, and place 41 on it is item 59, the
  // last of the 60.
  EXPECT_EQ(inf[1].cap, 60 - 42);
  EXPECT_EQ(inf[1].csp, 41);
  expect_golden("panel-draw-last-page");
}

TEST_F(PanelDraw, PassiveLeftAndActiveRight) {
  load_items(0, mixed_root());
  inf[0].csp = 3;
  load_items(1, numbered(20));
  inf[1].csp = 16;
  path(0, "\\GAMES\\OLD");
  show_active(0);
  show_active(1);
  passiv_tabl(0);
  expect_golden("panel-draw-passive-and-active");
  // The title is 14 characters with its blanks, so centring it in 40 columns starts it at (40 -
  // 14) / 2 = 13.
  EXPECT_EQ(cols(0, 13, 26), " S:\\GAMES\\OLD ");
}

// A path of 34 characters is shown whole. One of 35 becomes "..." and its last 30, so both titles
// come to 38 characters with the drive and the blanks.
TEST_F(PanelDraw, TitleOfALongPathKeepsItsLast30Characters) {
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"", " S:\\ "},
      {"\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEF",
       " S:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEF "}, // 34
      {"\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFG",
       " S:\\...EFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFG "}, // 35
  };
  for (const Case& c : cases) {
    path(1, c.path);
    show_active(1);
    std::string title = c.title;
    // An odd remainder rounds to the left: the 5 characters of the root's title start at 40 + 35 /
    // 2 = 57.
    int start = 40 + (40 - static_cast<int>(title.size())) / 2;
    EXPECT_EQ(cols(0, start, start + static_cast<int>(title.size()) - 1), title);
    EXPECT_EQ(memcon_attr(0, start), 0x30);
    EXPECT_EQ(memcon_attr(0, start - 1), 0x1B);
  }
}

TEST_F(PanelDraw, DiskTableHasNoBoxAreaAndItsOwnKeyBar) {
  inf[1].drive = 'A';
  inf[1].nr = rows - 6;
  put_field(inf[1].label, 11, "BOX12D0042");
  load_items(1, {make_item(ATTR_PART, ".."), make_item(ATTR_FILE, "game.exe", 5120)});
  show_active(1);
  expect_golden("panel-draw-disk-table");
  // With no items a catalog panel would show its notice in this area; a disk table must leave it
  // blank.
  inf[1].load = 0;
  show_tabl(1);
  EXPECT_EQ(cols(rows - 3, 41, 78), std::string(38, ' ')) << "empty: no notice";
}

TEST_F(PanelDraw, HidingPutsBackTheSavedScreen) {
  load_items(1, numbered(3));
  show_active(1);
  clear_tabl(1);
  // The loop stops at rows - 2 because the key bar, in row `rows`, is not part of what hiding the
  // panel puts back.
  for (int y = 0; y <= rows - 2; y++) EXPECT_EQ(memcon_row_text(y), std::string(80, ' ')) << y;
  EXPECT_FALSE(inf[1].flagm & PF_SHOWN);
  EXPECT_EQ(cols(rows, 0, 6), "1Help  ") << "the key bar stays";
}

} // namespace
