// Find on a real catalog, through the command table and the in-memory console: the Find window
// with its fields and buttons, the list of hits with its keys and mouse, "Nothing found", the
// cap of 10,000, and going to an item with ".." leading back up one part at a time.
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "catalog_fixture.h"
#include "commands/command_table.h"
#include "panel_fixture.h"
#include "screen/find_window.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"

#include <cstdio>

namespace {

constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, TAB = 0x0F09, SHIFT_TAB = 0x0F00, DEL = 0x5300,
                   UP = 0x4800, DOWN = 0x5000, PGUP = 0x4900, PGDN = 0x5100, HOME = 0x4700,
                   END = 0x4F00, ALT_F7 = 0x6E00, CTRL_F = 0x2106;

// The Find window: fields from column 42 on rows 7 (mask) and 8 (text), buttons on row 10.
constexpr int MASK_ROW = 7, TEXT_ROW = 8, BUTTON_ROW = 10, FIELD_COL = 42, FIND_COL = 32,
              CANCEL_COL = 40;
// The list: title on row 3, heading on row 4, entries on rows 6 to 19 from column 6.
constexpr int LIST_TITLE = 3, FIRST_LINE = 6, LINES = 14, LINE_COL = 6;

struct Find : PanelFixture {
  void SetUp() override {
    PanelFixture::SetUp();
    inmouse_reset();
    ASSERT_NO_FATAL_FAILURE(open_catalog({}));
  }
  void TearDown() override {
    closef(fcfbd);
    PanelFixture::TearDown();
  }

  void put(const std::string& where, const std::string& full, unsigned char attr,
           const std::string& box = "", const std::string& disk = "",
           const std::string& info = "") {
    FILE_ZAP r = catalog_record(where, full, attr, attr == ATTR_PART ? 0 : 12345, 3, 5, 1994);
    put_field(r.box, 6, box);
    put_field(r.disk, 5, disk);
    put_field(r.info, 60, utf8_to_cp866(info));
    store(r);
  }
  void part(const std::string& where, const std::string& name) {
    store_part(where, name, 3, 5, 1994);
  }

  // The root with GAMES and UTILS, \GAMES with OLD inside; doom.exe in three parts, and 50 more
  // files in \GAMES\OLD so that its readme lies beyond the first page.
  void catalog() {
    part("", "GAMES");
    part("", "UTILS");
    put("", "autoexec.bat", ATTR_FILE, "BOX0", "BOOT1");
    put("\\GAMES", "doom.exe", ATTR_FILE, "BOX1", "DSK01", "Шутер от id Software");
    put("\\GAMES", "quake.exe", ATTR_FILE, "BOX1", "DSK02");
    part("\\GAMES", "OLD");
    put("\\GAMES\\OLD", "doom.exe", ATTR_FILE, "BOX2", "DSK07", "the first release of 1993");
    for (int k = 1; k <= 50; k++) {
      char name[16];
      std::snprintf(name, sizeof name, "f%03d.txt", k);
      put("\\GAMES\\OLD", name, ATTR_FILE, "BOX2", "DSK08");
    }
    put("\\GAMES\\OLD", "readme", ATTR_FILE, "BOX2", "DSK09", "TAX 1994 return");
    put("\\UTILS", "doom.exe", ATTR_FILE, "BOX3", "UTL01");
    put("\\UTILS", "pkunzip.exe", ATTR_FILE, "BOX3", "UTL01");
    put("\\UTILS", "history", ATTR_FILE, "BOX3", "UTL02", "the first release of 1994");
    init_inf(1);
  }

  // The left panel shows the catalog's root, passive, as Alt+F1 then S leaves it.
  void show_left() {
    fill_buff(0);
    inf[0].flagm |= PF_CREATED;
    show_tabl(0);
  }

  // Keys that replace the focused field's text: Del to empty it, then the characters.
  void type_field(const std::string& cp866, int width) {
    for (int k = 0; k < width; k++) memcon_key(DEL);
    memcon_keys(cp866);
  }
  // Both fields typed afresh (they keep what was typed for the whole run), then Enter in the
  // text field.
  void search_for(const std::string& mask, const std::string& utf8_text = "") {
    type_field(mask, 12);
    memcon_key(TAB);
    type_field(utf8_to_cp866(utf8_text), FIND_TEXT_LEN);
    memcon_key(ENTER);
  }

  int run(uint16_t key = ALT_F7) {
    const COMMAND* c = command_for_key(key == ALT_F7 ? KC_ALT_F7 : KC_CTRL_F);
    EXPECT_NE(c, nullptr);
    return c ? c->run(1) : -1;
  }

  std::string item_under_bar(int nt) {
    const ITEM_STRU& it = tab[nt][inf[nt].cap + inf[nt].csp];
    std::string n = std::string(it.name, 8), e = std::string(it.ext, 3);
    n.erase(n.find_last_not_of(' ') + 1);
    e.erase(e.find_last_not_of(' ') + 1);
    return e.empty() ? n : n + "." + e;
  }
  // The left panel's cells, characters and attributes.
  std::string left_half() {
    std::string s;
    for (int y = 0; y <= rows - 2; y++) {
      s += cols(y, 0, 39);
      for (int x = 0; x < 40; x++) s += static_cast<char>(memcon_attr(y, x));
    }
    return s;
  }
  std::string panel_path(int nt) {
    std::string p(inf[nt].path, 79);
    return p.erase(p.find_last_not_of(' ') + 1);
  }
};

// The list's entry on row FIRST_LINE + k of a screen dump, its blanks at the end dropped.
std::string line_of(const std::string& dump, int k) {
  std::string row = dump_text_row(dump, FIRST_LINE + k);
  std::string s;
  int col = 0;
  for (size_t i = 0; i < row.size(); col++) { // UTF-8: count cells, not bytes
    size_t len = 1;
    while (i + len < row.size() && (static_cast<unsigned char>(row[i + len]) & 0xC0) == 0x80) len++;
    if (col >= LINE_COL && col < LINE_COL + 66) s += row.substr(i, len);
    i += len;
  }
  return s.erase(s.find_last_not_of(' ') + 1);
}

// An entry as the list shows it: the full name in 32 columns, then box, disk, date and size.
std::string entry(const std::string& name, const std::string& rest) {
  return name + std::string(33 - name.size(), ' ') + rest;
}

// The row of the list's bar in a dump (its attribute 30h at the entries' first column), or -1.
int bar_line(const std::string& dump) {
  for (int k = 0; k < LINES; k++)
    if (dump_attr_row(dump, FIRST_LINE + k)[LINE_COL] == 'c') return k;
  return -1;
}

TEST_F(Find, AMaskThatMatchesInThreePartsListsThemInOrderWithTheirCount) {
  catalog();
  show_left();
  std::string before = memcon_dump();
  memcon_snap(); // the Find window as it opens
  search_for("doom.exe");
  memcon_snap(); // the list
  memcon_key(ESC);
  EXPECT_EQ(run(), 1);
  ASSERT_EQ(memcon_snaps().size(), 2u);
  expect_golden_text("find-window", memcon_snaps()[0]);
  const std::string& list = memcon_snaps()[1];
  expect_golden_text("find-list-three-parts", list);
  EXPECT_NE(dump_text_row(list, LIST_TITLE).find(" 3 items found "), std::string::npos);
  EXPECT_EQ(line_of(list, 0), entry("S:\\GAMES\\doom.exe", "BOX1   DSK01 03/05/1994     12345"));
  EXPECT_EQ(line_of(list, 1),
            entry("S:\\GAMES\\OLD\\doom.exe", "BOX2   DSK07 03/05/1994     12345"));
  EXPECT_EQ(line_of(list, 2), entry("S:\\UTILS\\doom.exe", "BOX3   UTL01 03/05/1994     12345"));
  EXPECT_EQ(line_of(list, 3), "");
  EXPECT_EQ(bar_line(list), 0);
  EXPECT_EQ(memcon_dump(), before) << "Esc closes the list and changes nothing";
}

TEST_F(Find, EnterOnTheSecondHitGoesToItAndDotDotLeadsBackUpOnePartAtATime) {
  catalog();
  show_left();
  std::string left_before = left_half();
  INFO_STRU left = inf[0];
  search_for("doom.exe");
  memcon_key(DOWN);
  memcon_key(ENTER);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(panel_path(1), "\\GAMES\\OLD");
  EXPECT_EQ(item_under_bar(1), "doom.exe");
  EXPECT_EQ(cols(0, 53, 66), " S:\\GAMES\\OLD ") << "the path in the active title";
  EXPECT_EQ(memcon_attr(0, 53), 0x30);
  EXPECT_EQ(cols(rows - 7, 41, 48), "doom.exe");
  EXPECT_EQ(std::memcmp(&inf[0], &left, sizeof left), 0) << "the other panel is untouched";
  EXPECT_EQ(left_half(), left_before);

  command_for_key(KC_HOME)->run(1);
  ASSERT_EQ(item_under_bar(1), "..");
  command_for_key(KC_ENTER)->run(1);
  EXPECT_EQ(panel_path(1), "\\GAMES");
  EXPECT_EQ(item_under_bar(1), "OLD") << "back on the part that was left";
  command_for_key(KC_HOME)->run(1);
  command_for_key(KC_ENTER)->run(1);
  EXPECT_EQ(panel_path(1), "");
  EXPECT_EQ(item_under_bar(1), "GAMES");
}

// The walk down to a hit puts each level's bar where entering by hand would leave it, also far
// down a long part, so that ".." comes back to the part that was left, scrolled into view.
TEST_F(Find, DotDotComesBackToEachPartAlsoBeyondTheFirstPage) {
  for (int i = 1; i <= 60; i++) part("", "P" + std::to_string(100 + i));
  part("\\P150", "SUB"); // P150 is the 50th part: beyond the first page of 42
  put("\\P150\\SUB", "deep.txt", ATTR_FILE, "BOX9", "D99");
  init_inf(1);
  search_for("deep.txt");
  memcon_key(ENTER);
  run();
  ASSERT_EQ(panel_path(1), "\\P150\\SUB");
  EXPECT_EQ(item_under_bar(1), "deep.txt");
  command_for_key(KC_HOME)->run(1);
  command_for_key(KC_ENTER)->run(1);
  EXPECT_EQ(panel_path(1), "\\P150");
  EXPECT_EQ(item_under_bar(1), "SUB");
  command_for_key(KC_HOME)->run(1);
  command_for_key(KC_ENTER)->run(1);
  EXPECT_EQ(panel_path(1), "");
  EXPECT_EQ(item_under_bar(1), "P150");
  EXPECT_GT(inf[1].cap, 0);
  int x = 41 + 13 * (inf[1].csp / inf[1].nr), y = 2 + inf[1].csp % inf[1].nr;
  EXPECT_EQ(cols(y, x, x + 3), "P150");
  EXPECT_EQ(memcon_attr(y, x), 0x30) << "the bar on it, in view";
}

// Each search from the window, through either key: what the list's title and first entry show,
// and where Enter on it takes the active panel. The panel starts as a DISK table, which then
// becomes the catalog's table of the item's part.
TEST_F(Find, TextsAndPartsAreFoundAndEnterTakesADiskTableToTheCatalog) {
  struct Case {
    const char* mask;
    const char* text;
    const char* title;
    std::string first;
    const char* path;
    const char* under_bar;
  } cases[] = {
      {"*.*", "tax 1994", " 1 item found ",
       entry("S:\\GAMES\\OLD\\readme", "BOX2   DSK09 03/05/1994     12345"), "\\GAMES\\OLD",
       "readme"}, // only a note holds it, and its item lies beyond the first page
      {"*.*", "first release of 1993", " 1 item found ", // past the field's 20 columns
       entry("S:\\GAMES\\OLD\\doom.exe", "BOX2   DSK07 03/05/1994     12345"), "\\GAMES\\OLD",
       "doom.exe"},
      {"*.*", "шутер ОТ ID", " 1 item found ",
       entry("S:\\GAMES\\doom.exe", "BOX1   DSK01 03/05/1994     12345"), "\\GAMES", "doom.exe"},
      {"OLD", "", " 1 item found ",
       entry("S:\\GAMES\\OLD\\", std::string(13, ' ') + "03/05/1994 ◄SUB-DIR►"), "\\GAMES", "OLD"},
      {"*.exe", "box", " 5 items found ",
       entry("S:\\GAMES\\doom.exe", "BOX1   DSK01 03/05/1994     12345"), "\\GAMES", "doom.exe"},
  };
  catalog();
  for (const Case& c : cases) {
    inf[1].drive = 'A'; // a DISK table, as Alt+F2 and a drive leave it
    inf[1].nr = rows - 6;
    fill_buff(1);
    show_tabl(1);
    activ_tabl(1);
    ASSERT_NE(cols(rows, 0, 20).find("2Label"), std::string::npos);
    search_for(c.mask, c.text);
    memcon_snap();
    memcon_key(ENTER);
    EXPECT_EQ(run(CTRL_F), 1) << c.text;
    ASSERT_FALSE(memcon_snaps().empty());
    const std::string& list = memcon_snaps().back();
    EXPECT_NE(dump_text_row(list, LIST_TITLE).find(c.title), std::string::npos) << c.text;
    EXPECT_EQ(line_of(list, 0), c.first) << c.text;
    EXPECT_EQ(inf[1].drive, 'S');
    EXPECT_EQ(inf[1].nr, rows - 10);
    EXPECT_EQ(panel_path(1), c.path) << c.text;
    EXPECT_EQ(item_under_bar(1), c.under_bar) << c.text;
    int at = inf[1].cap + inf[1].csp, col = inf[1].csp / inf[1].nr, row = inf[1].csp % inf[1].nr;
    EXPECT_EQ(memcon_attr(2 + row, 41 + 13 * col), 0x30) << "the bar shows on the item";
    EXPECT_LT(inf[1].csp, 3 * inf[1].nr);
    if (std::string(c.under_bar) == "readme") {
      EXPECT_GT(inf[1].cap, 0) << at;
    }
    EXPECT_NE(cols(rows, 0, 30).find("3InpItm"), std::string::npos) << "the catalog's key bar";
  }
}

// Nothing found: the warning over the window, then the window again with what was typed; Esc
// there leaves everything as it was. The mask and text are kept for the next Find.
TEST_F(Find, NothingFoundWarnsAndTheWindowStaysForAnotherTry) {
  catalog();
  std::string before = memcon_dump();
  type_field("zzz.*", 12);
  memcon_key(TAB);
  type_field("", 20);
  memcon_snap();
  memcon_key(ENTER);
  memcon_snap();
  memcon_key(ENTER); // " Ok "
  memcon_snap();
  memcon_key(ESC);
  EXPECT_EQ(run(), 1);
  ASSERT_EQ(memcon_snaps().size(), 3u);
  EXPECT_NE(memcon_snaps()[1].find("Nothing found"), std::string::npos);
  EXPECT_NE(memcon_snaps()[1].find(" Ok "), std::string::npos);
  EXPECT_NE(memcon_snaps()[1].find(" Warning "), std::string::npos);
  EXPECT_EQ(dump_attr_row(memcon_snaps()[1], 7).substr(30, 10), std::string(10, 'r'));
  EXPECT_EQ(memcon_snaps()[2], memcon_snaps()[0]) << "the window again, as typed";
  EXPECT_NE(dump_text_row(memcon_snaps()[2], MASK_ROW).find("zzz.*"), std::string::npos);
  EXPECT_EQ(memcon_dump(), before);
  EXPECT_EQ(memcon_keys_left(), 0);

  memcon_snap();
  memcon_key(ESC);
  run();
  EXPECT_NE(memcon_snaps().back().find("zzz.*"), std::string::npos) << "kept for the run";
}

// More than 10,000 hits: the first 10,000 in the list's order are listed, and the title says
// of how many.
TEST_F(Find, TheListHoldsTheFirstTenThousand) {
  closef(fcfbd);
  std::vector<FILE_ZAP> recs;
  recs.push_back(make_rec("", "BIG", "", ATTR_PART));
  recs.push_back(make_rec("\\BIG", "..", "", ATTR_PART));
  for (int k = 23456; k >= 1; k--) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d", k);
    recs.push_back(make_rec("\\BIG", name, "DAT"));
  }
  write_records("BASE.FBD", recs);
  fcfbd = openf("BASE.FBD");
  ASSERT_GE(fcfbd, 0);
  init_inf(1);
  search_for("F*.DAT");
  memcon_snap();
  memcon_key(END);
  memcon_snap();
  memcon_key(ESC);
  run();
  ASSERT_EQ(memcon_snaps().size(), 2u);
  EXPECT_NE(dump_text_row(memcon_snaps()[0], LIST_TITLE).find(" first 10000 of 23456 items "),
            std::string::npos);
  EXPECT_EQ(line_of(memcon_snaps()[0], 0).substr(0, 17), "S:\\BIG\\F00001.DAT");
  EXPECT_EQ(line_of(memcon_snaps()[1], LINES - 1).substr(0, 17), "S:\\BIG\\F10000.DAT");
  EXPECT_EQ(bar_line(memcon_snaps()[1]), LINES - 1);
}

// The list's keys: the bar moves within the lines shown, which scroll by one at their edge and
// by a page with PgUp and PgDn, and stop at both ends.
TEST_F(Find, TheListsKeysMoveTheBarAndScroll) {
  catalog();
  search_for("f*.txt");
  struct Step {
    std::vector<uint16_t> keys;
    const char* first; // the first entry shown afterwards
    int bar;           // the bar's line
  } steps[] = {
      {{}, "f001", 0},
      {{DOWN, DOWN, DOWN}, "f001", 3},
      {std::vector<uint16_t>(11, DOWN), "f002", 13},
      {{PGDN}, "f016", 13},
      {{PGUP}, "f002", 13},
      {{UP}, "f002", 12},
      {{END}, "f037", 13},
      {{PGDN, DOWN}, "f037", 13},
      {{HOME}, "f001", 0},
      {{PGUP, UP}, "f001", 0},
      {{PGDN}, "f015", 0},
  };
  for (const Step& st : steps) {
    for (uint16_t k : st.keys) memcon_key(k);
    memcon_snap();
  }
  memcon_key(ESC);
  run();
  ASSERT_EQ(memcon_snaps().size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); i++) {
    const std::string& d = memcon_snaps()[i];
    EXPECT_EQ(line_of(d, 0).substr(13, 4), steps[i].first) << "step " << i;
    EXPECT_EQ(bar_line(d), steps[i].bar) << "step " << i;
  }
}

TEST_F(Find, NothingHappensOnAHiddenPanel) {
  catalog();
  inf[1].flagm &= static_cast<unsigned char>(~PF_SHOWN);
  memcon_key(ENTER);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(memcon_keys_left(), 1) << "no window read a key";
}

} // namespace
