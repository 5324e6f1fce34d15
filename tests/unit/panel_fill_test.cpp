// Filling a panel from a real catalog written with the catalog store's own operations, sorting
// it, and entering and leaving parts with the bar coming back to where it was.
#include "base/blank_strings.h"
#include "base/work_counts.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"
#include "catalog_fixture.h"
#include "panel_fixture.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace {

struct PanelFill : PanelFixture {
  void SetUp() override {
    PanelFixture::SetUp();
    lbuff = 175;
    fcfbd = openf("BASE.FBD");
    ASSERT_GE(fcfbd, 0) << openf_error();
  }
  void TearDown() override {
    closef(fcfbd);
    PanelFixture::TearDown();
  }

  void put(const std::string& where, const std::string& full, unsigned char attr, long size = 0,
           char drive = 'S') const {
    FILE_ZAP r = catalog_record(where, full, attr, size, 14, 2, 1997);
    r.drive = drive;
    store(r);
  }
  // A part as the catalog keeps it: its record where it lies, and ".." inside it.
  void part(const std::string& where, const std::string& name) { store_part(where, name); }
  void remove(const std::string& where, const std::string& full) {
    clear_buff(&outbuff, lbuff);
    put_field(outbuff.path, 79, where);
    namesplit((full + "            ").c_str(), outbuff.name, outbuff.ext);
    ASSERT_EQ(find(fcfbd, &inbuff, &outbuff, lbuff), 1) << full;
    ASSERT_EQ(delete_rec(fcfbd, &inbuff, lbuff), 1);
  }

  std::string names(int nt) {
    std::string s;
    for (int i = 0; i < inf[nt].load; i++) {
      std::string n(tab[nt][i].name, 8), e(tab[nt][i].ext, 3);
      n.erase(n.find_last_not_of(' ') + 1);
      e.erase(e.find_last_not_of(' ') + 1);
      s += n + (e.empty() ? "" : "." + e) + " ";
    }
    return s;
  }
  std::string shown_path(int nt) { return std::string(inf[nt].path, 79).substr(0, 20); }
  // Puts the bar on the item named `name` (a part name) and enters it.
  void enter_part(int nt, const std::string& name) {
    for (int i = 0; i < inf[nt].load; i++)
      if (std::string(tab[nt][i].name, 8).substr(0, name.size()) == name &&
          (name.size() == 8 || tab[nt][i].name[name.size()] == ' ')) {
        go_to(nt, i);
        enter(nt);
        return;
      }
    FAIL() << "no part " << name;
  }
  void go_to(int nt, int item) {
    while (inf[nt].cap + inf[nt].csp < item) down(nt);
    while (inf[nt].cap + inf[nt].csp > item) up(nt);
  }
};

TEST_F(PanelFill, StartScreenOnAnEmptyCatalog) {
  init_inf(1);
  expect_golden("panel-start-empty-catalog");
  EXPECT_EQ(inf[1].flagm, PF_CREATED | PF_SHOWN | PF_ACTIVE);
  EXPECT_EQ(inf[0].flagm, 0);
  EXPECT_EQ(inf[1].load, 0);
  EXPECT_EQ(cols(rows - 5, 44, 75), "This is the catalog of diskettes");
}

TEST_F(PanelFill, RootAndPartAreSortedPartsHiddenThenTheRest) {
  put("", "zeta.txt", ATTR_FILE, 10);
  put("", "Io.sys", ATTR_HIDDEN, 40566);
  part("", "TOOLS");
  put("", "README", ATTR_FILE, 2000);
  part("", "GAMES");
  put("", "Zeta.txt", ATTR_FILE, 11);
  put("", "AB", ATTR_FILE, 1);
  put("", "ABC", ATTR_FILE, 2);
  put("\\GAMES", "doom.exe", ATTR_FILE, 700000);
  part("\\GAMES", "SAVES");
  part("\\GAMES", "#OLD");
  put("\\GAMES", "Hidden.sys", ATTR_HIDDEN, 5);
  init_inf(1);
  EXPECT_EQ(names(1), "GAMES TOOLS Io.sys AB ABC README Zeta.txt zeta.txt ");
  expect_golden("panel-fill-root-sorted");
  enter_part(1, "GAMES");
  EXPECT_EQ(names(1), "#OLD .. SAVES Hidden.sys doom.exe ") << "a name below '.' sorts before ..";
  EXPECT_EQ(inf[1].cap + inf[1].csp, 0);
  expect_golden("panel-fill-part-entered");
}

TEST_F(PanelFill, DeletedRecordsAndOtherPartsAreNotListed) {
  put("", "keep.txt", ATTR_FILE);
  put("", "gone.txt", ATTR_FILE);
  put("\\GAMES", "inner.txt", ATTR_FILE);
  put("\\GAMESX", "near.txt", ATTR_FILE);
  put("", "other.drv", ATTR_FILE, 0, 'A'); // the drive byte plays no part
  remove("", "gone.txt");
  init_inf(1);
  EXPECT_EQ(names(1), "keep.txt other.drv ");
  path(1, "\\GAMES");
  fill_buff(1);
  EXPECT_EQ(names(1), ".. inner.txt ") << "a part without its \"..\" record still offers one";
}

TEST_F(PanelFill, AFullTableWarnsWhenRecordsRemainUnread) {
  maxitems = 5;
  for (int i = 0; i < 5; i++) put("", "f" + std::to_string(i) + ".txt", ATTR_FILE);
  bare_panels();
  fill_buff(1); // exactly full and nothing left: no warning (an unasked window would starve)
  EXPECT_EQ(inf[1].load, 5);
  put("\\ELSE", "x.txt", ATTR_FILE);
  memcon_snap();
  memcon_key(0x1C0D);
  fill_buff(1);
  EXPECT_EQ(inf[1].load, 5);
  EXPECT_EQ(memcon_keys_left(), 0);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  EXPECT_NE(memcon_snaps()[0].find("to allocate more then 5 items"), std::string::npos);
}

// What a fill by a scan of the whole file gives: the live records of the part in file order up
// to a full table, then sorted; and whether the scan met a record (any record) after the one
// that filled the table, which is when it warned.
struct SCAN_FILL {
  std::vector<ITEM_STRU> items;
  bool warned;
};

SCAN_FILL fill_by_full_scan(const std::vector<FILE_ZAP>& recs, const std::string& path, long most) {
  SCAN_FILL f{{}, false};
  size_t k = 0;
  while (k < recs.size() && static_cast<long>(f.items.size()) < most) {
    const FILE_ZAP& r = recs[k++];
    if (r.deleted == '*' || field(r.path, 79) != path) continue;
    ITEM_STRU it = make_item(r.attr, "x", r.size);
    std::memcpy(it.name, r.name, 8);
    std::memcpy(it.ext, r.ext, 3);
    f.items.push_back(it);
  }
  f.warned = k < recs.size();
  std::stable_sort(f.items.begin(), f.items.end(), [](const ITEM_STRU& a, const ITEM_STRU& b) {
    return std::memcmp(&a, &b, 12) < 0;
  });
  return f;
}

// Fills panel 1 with `path` from the catalog and sorts it (fill_buff without the ".." it offers
// where a part lacks its own, which a test of its own covers), answering warning 0 when it is
// expected (an unexpected one finds no key and fails), and compares with the full scan.
void expect_fill_as_full_scan(const std::string& base, const std::string& path) {
  SCAN_FILL want = fill_by_full_scan(file_records(base), path, maxitems);
  put_field(inf[1].path, 79, path);
  size_t snaps = memcon_snaps().size();
  if (want.warned) {
    memcon_snap();
    memcon_key(0x1C0D);
  }
  inf[1].load = 0;
  EXPECT_NO_THROW(fill_from_base(1)) << "a warning nobody asked for, in " << path;
  if (inf[1].load > 0) sort_tabl(1);
  EXPECT_EQ(0, memcon_keys_left()) << "no warning in " << path;
  EXPECT_EQ(snaps + want.warned, memcon_snaps().size());
  ASSERT_EQ(want.items.size(), static_cast<size_t>(inf[1].load)) << path;
  for (size_t i = 0; i < want.items.size(); i++) {
    int32_t got = tab[1][i].size, size = want.items[i].size; // the serial of each record
    ASSERT_EQ(size, got) << path << " item " << i;
    ASSERT_EQ(0, std::memcmp(&want.items[i], &tab[1][i], 12)) << path << " item " << i;
  }
}

TEST_F(PanelFill, ShowsWhatAFullScanWouldThroughRandomChanges) {
  std::mt19937 rng(12);
  const std::vector<std::string> places = {
      "", "\\A", "\\B", "\\A\\C", std::string(78, 'L') + "1", std::string(78, 'L') + "2"};
  const char* names[] = {"..", "A", "B", "ZZ", "a", "LONGNAME", "X"};
  bare_panels();
  int serial = 0;
  for (int round = 0; round < 60; round++) {
    for (int k = 0; k < 8; k++) {
      unsigned what = rng() % 10;
      const std::string& where = places[rng() % places.size()];
      std::string name = names[rng() % 7];
      if (what < 6) {
        put(where, name + (rng() % 2 ? ".TXT" : ""), rng() % 3 ? ATTR_FILE : ATTR_PART, ++serial);
      } else {
        clear_buff(&outbuff, lbuff);
        put_field(outbuff.path, 79, where);
        put_field(outbuff.name, 8, name);
        if (!find(fcfbd, &inbuff, &outbuff, lbuff)) continue;
        if (what < 8) {
          ASSERT_EQ(1, delete_rec(fcfbd, &inbuff, lbuff));
        } else { // moved to another part
          put_field(inbuff.path, 79, places[rng() % places.size()]);
          ASSERT_EQ(1, change(fcfbd, &inbuff, lbuff));
        }
      }
    }
    maxitems = round % 3 == 0 ? 576 : 2 + static_cast<long>(rng() % 6);
    for (const std::string& where : places) {
      expect_fill_as_full_scan(dir.file("BASE.FBD"), where);
      if (HasFatalFailure()) return;
    }
  }
}

// Warning 0 exactly where the full scan gave it: a part that fills the table warns when any
// record follows the one that filled it, even a deleted one or one of another part.
TEST_F(PanelFill, WarnsWhereAFullScanOfTheFileWould) {
  struct {
    std::vector<std::string> places; // where each record lies, "*" for a deleted one
    long most;
  } cases[] = {
      {{"", "", ""}, 3},            // exactly full, nothing after: no warning
      {{"", "", "", "\\E"}, 3},     // exactly full, a record of another part after
      {{"", "", "", "*"}, 3},       // exactly full, a deleted record after
      {{"", "\\E", "", "", ""}, 3}, // more than the table takes
      {{"\\E", "", "", ""}, 3},     // the other part's record before: no warning
      {{"\\E"}, 0},                 // a table that takes nothing, and a record
  };
  bare_panels();
  for (const auto& c : cases) {
    closef(fcfbd);
    std::vector<FILE_ZAP> recs;
    for (const auto& p : c.places) {
      FILE_ZAP r = make_rec(p == "*" ? "" : p, "F" + std::to_string(recs.size()));
      r.size = static_cast<int32_t>(recs.size());
      if (p == "*") r.deleted = '*';
      recs.push_back(r);
    }
    write_records("BASE.FBD", recs);
    fcfbd = openf("BASE.FBD");
    maxitems = c.most;
    expect_fill_as_full_scan(dir.file("BASE.FBD"), "");
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(4u, memcon_snaps().size()); // the table's own count of the cases that warn
}

// What the system counts as read, and what the catalog read through mapped windows besides.
long bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value + static_cast<long>(counted_work().mapped_bytes);
  return -1;
}

// Start-up reads the catalog once, for the index, and then only the root's own records for the
// first panel, which shows what a full scan would give it.
TEST_F(PanelFill, StartUpReadsTheCatalogOnceAndShowsTheFirstPanelAsBefore) {
  if (!work_counted) GTEST_SKIP() << "built without TAVORN_COUNT_WORK";
  closef(fcfbd);
  std::vector<FILE_ZAP> recs;
  for (int k = 0; k < 6000; k++) {
    bool root = k % 500 == 7;
    FILE_ZAP r = make_rec(root ? "" : "\\P" + std::to_string(k % 9), "F" + std::to_string(k % 977),
                          k % 3 ? "TXT" : "", root && k % 1000 == 7 ? ATTR_PART : ATTR_FILE);
    r.size = k;
    if (k % 11 == 4) r.deleted = '*';
    recs.push_back(r);
  }
  write_records("BASE.FBD", recs);
  long file = static_cast<long>(recs.size()) * 175, before = bytes_read_so_far();
  fcfbd = openf("BASE.FBD");
  ASSERT_GE(fcfbd, 0);
  init_inf(1);
  long read = bytes_read_so_far() - before;
  SCAN_FILL want = fill_by_full_scan(recs, "", maxitems);
  ASSERT_EQ(want.items.size(), static_cast<size_t>(inf[1].load));
  ASSERT_EQ(11, inf[1].load); // twelve in the root, one of them deleted
  for (size_t i = 0; i < want.items.size(); i++) {
    int32_t got = tab[1][i].size, size = want.items[i].size;
    EXPECT_EQ(size, got) << i;
  }
  EXPECT_GE(read, file);
  EXPECT_LE(read, file + 12 * PART_BLOCK * 175) << "more than the index and the root's records";
}

TEST_F(PanelFill, LeavingAPartBringsTheBarBackEvenAfterTheOtherPanelMoved) {
  for (int i = 1; i <= 50; i++) part("", "P" + std::to_string(100 + i));
  put("\\P140", "inside.txt", ATTR_FILE);
  init_inf(1);
  fill_buff(0); // the left panel as Alt+F1 gives it the catalog
  inf[0].flagm |= PF_CREATED;
  show_tabl(0);
  for (int i = 0; i < 45; i++) down(1); // P146, the page scrolled by 3
  pgup(1);
  pgdn(1);
  go_to(1, 39); // P140
  int cap = inf[1].cap, csp = inf[1].csp;
  ASSERT_GT(cap, 0);
  enter(1);
  EXPECT_EQ(shown_path(1), "\\P140               ");
  EXPECT_EQ(names(1), ".. inside.txt ");
  ASSERT_EQ(tabul(1), 0);
  enter_part(0, "P103");
  enter_part(0, "..");
  enter_part(0, "P149");
  ASSERT_EQ(tabul(0), 1);
  enter(1); // on ".."
  EXPECT_EQ(shown_path(1), std::string(20, ' '));
  EXPECT_EQ(inf[1].cap, cap);
  EXPECT_EQ(inf[1].csp, csp);
  expect_golden("panel-fill-part-left");
  ASSERT_EQ(tabul(1), 0);
  enter_part(0, "..");
  EXPECT_EQ(std::string(tab[0][inf[0].cap + inf[0].csp].name, 4), "P149");
}

// A part whose ".." record is missing offers one made in memory, so Enter leaves it as usual;
// nothing is written to the catalog for it, and a part that has its own shows only that one.
TEST_F(PanelFill, APartWithoutItsBackLinkStillLeadsBackUp) {
  put("", "GAMES", ATTR_PART); // the part record, but no \GAMES ".." record
  put("\\GAMES", "doom.exe", ATTR_FILE);
  part("", "TOOLS");
  std::string before = read_file("BASE.FBD");
  init_inf(1);
  enter_part(1, "GAMES");
  EXPECT_EQ(names(1), ".. doom.exe ");
  EXPECT_EQ(tab[1][0].attr, ATTR_PART);
  enter(1); // the bar starts on ".."
  EXPECT_EQ(shown_path(1), std::string(20, ' '));
  EXPECT_EQ(names(1), "GAMES TOOLS ");
  EXPECT_EQ(inf[1].cap + inf[1].csp, 0) << "back on GAMES";
  enter_part(1, "TOOLS");
  EXPECT_EQ(names(1), ".. ") << "one \"..\", the part's own";
  EXPECT_EQ(read_file("BASE.FBD"), before) << "the made \"..\" is never written";

  // A full table gives its last item up for the way back, and says that it is full: once, also
  // when records were left unread as well.
  maxitems = 2;
  put("\\GAMES", "quake.exe", ATTR_FILE);
  path(1, "\\GAMES");
  for (bool more : {false, true}) {
    if (more) put("\\ELSE", "x.txt", ATTR_FILE);
    memcon_snap();
    memcon_key(0x1C0D);
    fill_buff(1);
    EXPECT_EQ(names(1), ".. doom.exe ");
    EXPECT_EQ(memcon_keys_left(), 0) << more;
    EXPECT_NE(memcon_snaps().back().find("to allocate more then 2 items"), std::string::npos);
  }
  EXPECT_EQ(memcon_snaps().size(), 2u);
}

TEST_F(PanelFill, ReturnStackOutlastsSixteenLevels) {
  std::string where;
  for (int level = 0; level < 20; level++) {
    for (int k = 0; k < level % 4; k++) put(where, "K" + std::to_string(k), ATTR_PART);
    part(where, "L");
    where += "\\L";
  }
  init_inf(1);
  for (int level = 0; level < 20; level++) enter_part(1, "L");
  EXPECT_EQ(shown_path(1), "\\L\\L\\L\\L\\L\\L\\L\\L\\L\\L");
  for (int level = 19; level >= 0; level--) {
    enter_part(1, "..");
    int below_l = (level > 0) + level % 4; // ".." and the K parts sort before L
    ASSERT_EQ(inf[1].cap + inf[1].csp, below_l) << "back at level " << level;
    ASSERT_EQ(std::string(tab[1][below_l].name, 2), "L ");
  }
  EXPECT_EQ(shown_path(1), std::string(20, ' '));
}

TEST_F(PanelFill, ATableThatShrankWhileAwayKeepsTheBarInside) {
  for (int i = 1; i <= 60; i++) part("", "P" + std::to_string(100 + i));
  init_inf(1);
  go_to(1, 49); // P150
  ASSERT_EQ(inf[1].cap, 8);
  enter(1);
  for (int i = 1; i <= 40; i++) remove("", "P" + std::to_string(100 + i));
  enter(1); // on ".."
  EXPECT_EQ(inf[1].load, 20);
  EXPECT_EQ(inf[1].cap, 0);
  EXPECT_EQ(inf[1].csp, 19) << "the nearest item left to the saved place";
  EXPECT_EQ(memcon_attr(19 % 14 + 2, 41 + 13), 0x30);
  EXPECT_EQ(cols(rows - 7, 41, 44), "P160");
}

TEST_F(PanelFill, APathThatCannotTakeTheNameRefusesIt) {
  struct Case {
    int length;
    const char* name;
    bool entered;
  } cases[] = {{70, "ABCDEFGH", true}, {71, "ABCDEFGH", false}, {72, "ABCDEFG", false},
               {74, "A", true},        {75, "A", false},        {60, "ABCDEFGH", true}};
  for (const Case& c : cases) {
    bare_panels();
    std::string p = "\\" + std::string(static_cast<size_t>(c.length - 1), 'Q');
    path(1, p);
    load_items(1, {make_item(ATTR_PART, c.name)});
    show_active(1);
    std::string before = memcon_dump();
    enter(1);
    std::string now(inf[1].path, 79);
    if (c.entered) {
      EXPECT_EQ(now.substr(0, p.size() + 1 + std::strlen(c.name)), p + "\\" + c.name) << c.length;
    } else {
      EXPECT_EQ(now.substr(0, p.size() + 1), p + " ") << c.length;
      EXPECT_EQ(memcon_dump(), before) << "refused without a word";
    }
  }
}

TEST_F(PanelFill, SortIsStableAndByteOrdered) {
  std::mt19937 rng(7);
  const char* names[] = {"A", "AB", "ABC", "a", "b", "..", "Z", "#1", "~"};
  const char* exts[] = {"", "TXT", "txt", "T"};
  unsigned char attrs[] = {ATTR_PART, ATTR_HIDDEN, ATTR_FILE};
  std::vector<ITEM_STRU> v;
  for (int i = 0; i < 576; i++) {
    std::string full = std::string(names[rng() % 9]);
    const char* e = exts[rng() % 4];
    if (*e && full != "..") full += std::string(".") + e;
    ITEM_STRU it = make_item(attrs[rng() % 3], full, i); // size tells the read order
    v.push_back(it);
  }
  load_items(1, v);
  sort_tabl(1);
  std::stable_sort(v.begin(), v.end(), [](const ITEM_STRU& a, const ITEM_STRU& b) {
    return std::memcmp(&a, &b, 12) < 0;
  });
  for (int i = 0; i < 576; i++) {
    int32_t got = tab[1][i].size, want = v[static_cast<size_t>(i)].size; // packed fields
    ASSERT_EQ(got, want) << i;
  }
}

} // namespace
