// The Boxes window on a catalog of a few boxes made in the test, through the command table and
// the in-memory console: its lines and totals against a count over tavorn-fbd dump, the
// diskettes of a box with the identity kept for one, a diskette's files and the way to one,
// Esc back one level, the rename of a box and of a diskette (records changed exactly), and the
// stats CSV against what the window shows.
#include "catalog/disk_identity.h"
#include "commands/boxes_command.h"
#include "commands/command_table.h"
#include "commands_fixture.h"
#include "fbd_run.h"
#include "screen/keyboard.h"

#include <map>
#include <set>
#include <sstream>

#ifdef TAVORN_FBD_BIN

namespace {

constexpr uint16_t K_F6 = 0x4000, K_F3 = 0x3D00;

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(s);
  while (std::getline(in, cell, by)) out.push_back(cell);
  if (!s.empty() && s.back() == by) out.push_back("");
  return out;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The screen row that holds text, or "".
std::string row_with(const std::string& dump, const std::string& text) {
  for (int y = 0; y < 25; y++) {
    std::string row = dump_text_row(dump, y);
    if (row.find(text) != std::string::npos) return row;
  }
  return "";
}

// The window's text between its frames: the row without the frame characters at its ends.
std::string inside(const std::string& row) {
  size_t a = row.find("║");
  size_t b = a == std::string::npos ? a : row.find("║", a + 3);
  return b == std::string::npos ? row : row.substr(a + 3, b - a - 3);
}

struct COUNT {
  std::set<std::string> disks, parts;
  long files = 0;
  long long bytes = 0;
};

// Each box's figures counted from the dump's rows (its own place [DISKS] left out).
std::map<std::string, COUNT> count_dump(const std::string& dump) {
  std::map<std::string, COUNT> boxes;
  std::vector<std::string> rows = split(dump, '\n');
  for (size_t i = 1; i < rows.size(); i++) {
    std::vector<std::string> f = split(rows[i], ',');
    if (f.size() < 11 || f[3] == "part" || f[0].rfind("\\[DISKS]", 0) == 0) continue;
    COUNT& c = boxes[f[7].empty() ? "(no box)" : f[7]];
    c.disks.insert(f[8]);
    c.parts.insert(f[0]);
    c.files++;
    c.bytes += std::stoll(f[6]);
  }
  return boxes;
}

struct BoxesWindow : CommandTest {
  // BOX1: DSK01 with three files in \A and one in \B, DSK02 with two in \A; BOX2: DSK01 with
  // one at the root; one file with no box; a deleted record of BOX9; the identity of BOX1 DSK01.
  std::vector<FILE_ZAP> catalog() {
    std::vector<FILE_ZAP> recs;
    for (const char* p : {"A", "B"})
      for (const FILE_ZAP& r : part_recs("", p)) recs.push_back(r);
    recs.push_back(item_rec("\\A", "one", "txt", "BOX1", "DSK01", "", 100));
    recs.push_back(item_rec("\\A", "two", "txt", "BOX1", "DSK01", "", 200));
    recs.push_back(item_rec("\\A", "three", "txt", "BOX1", "DSK01", "", 300));
    recs.push_back(item_rec("\\B", "four", "txt", "BOX1", "DSK01", "", 400));
    recs.push_back(item_rec("\\A", "five", "txt", "BOX1", "DSK02", "", 500));
    recs.push_back(item_rec("\\A", "six", "txt", "BOX1", "DSK02", "", 600));
    recs.push_back(item_rec("", "seven", "exe", "BOX2", "DSK01", "", 7000));
    recs.push_back(item_rec("", "loose", "txt", "", "", "", 8));
    FILE_ZAP gone = item_rec("", "gone", "txt", "BOX9", "DSK01", "", 99999);
    gone.deleted = '*';
    recs.push_back(gone);
    for (const FILE_ZAP& r : part_recs("", "[DISKS]")) recs.push_back(r);
    recs.push_back(identity_rec("BOX1  ", "DSK01", 0x1A2B3C4D, 5000));
    return recs;
  }
  void open_window() {
    start(catalog());
    base_at(1, "");
  }
  const std::string& snap(size_t i) { return memcon_snaps().at(i); }
};

TEST_F(BoxesWindow, LinesAndTotalsAreTheDumpsCountsAndEscGoesBackOneLevel) {
  open_window();
  std::map<std::string, COUNT> want = count_dump(run_fbd("dump BASE.FBD").out);
  ASSERT_EQ(3u, want.size());
  memcon_snap();          // the boxes
  keys({K_DOWN, K_DOWN}); // (no box), BOX1, BOX2: the bar on BOX2
  memcon_snap();
  keys({K_UP, K_ENTER}); // BOX1's diskettes
  memcon_snap();
  keys({K_ESC}); // back to the boxes, the bar still on BOX1
  memcon_snap();
  keys({K_ESC});
  run(KC_CTRL_B, 1);

  const std::string& boxes = snap(0);
  EXPECT_NE(row_with(boxes, " 3 boxes, 4 diskettes, 8 files, 9108 bytes ").size(), 0u) << boxes;
  std::vector<std::string> order;
  for (const auto& [box, c] : want) {
    std::vector<std::string> w = words(inside(row_with(boxes, box + " ")));
    if (box == "(no box)") w.erase(w.begin()); // the name is two words
    ASSERT_GE(w.size(), 5u) << box << "\n" << boxes;
    EXPECT_EQ(std::to_string(c.disks.size()), w[1]) << box;
    EXPECT_EQ(std::to_string(c.files), w[2]) << box;
    EXPECT_EQ(std::to_string(c.parts.size()), w[3]) << box;
    EXPECT_EQ(std::to_string(c.bytes), w[4]) << box;
  }
  EXPECT_NE(row_with(boxes, "BOX1").find("03/05/1994-03/05/1994"), std::string::npos) << boxes;
  EXPECT_EQ(row_with(boxes, "BOX9"), "") << "a deleted record counts for nothing";

  const std::string& disks = snap(2);
  EXPECT_NE(row_with(disks, " BOX1: 2 diskettes, 6 files, 2100 bytes ").size(), 0u) << disks;
  std::vector<std::string> d1 = words(inside(row_with(disks, "DSK01")));
  EXPECT_EQ((std::vector<std::string>{"DSK01", "4", "1000", "5000", "1A2B-3C4D", "S:\\A", "+1"}),
            d1);
  std::vector<std::string> d2 = words(inside(row_with(disks, "DSK02")));
  EXPECT_EQ((std::vector<std::string>{"DSK02", "2", "1100", "S:\\A"}), d2);
  auto text = [](const std::string& dump) { return dump.substr(0, dump.find("\n\n")); };
  EXPECT_EQ(text(snap(3)), text(snap(0))) << "Esc shows the boxes again";
  for (int y = 0; y < 25; y++) {
    if (dump_text_row(snap(3), y).find("BOX1") == std::string::npos) continue;
    EXPECT_NE(dump_attr_row(snap(3), y).find("cccccccccc"), std::string::npos)
        << "the bar where it was";
  }
}

TEST_F(BoxesWindow, EnterOnAFileTakesThePanelToItAsFindDoes) {
  open_window();
  keys({K_DOWN, K_ENTER}); // BOX1
  keys({K_ENTER});         // DSK01
  memcon_snap();
  keys({K_DOWN, K_DOWN, K_DOWN, K_ENTER}); // S:\A\one, three, two, then S:\B\four
  run(KC_CTRL_B, 1);
  const std::string& files = snap(0);
  EXPECT_NE(row_with(files, " BOX1 DSK01: 4 files ").size(), 0u) << files;
  EXPECT_NE(row_with(files, "S:\\A\\one.txt").find("BOX1   DSK01"), std::string::npos) << files;
  EXPECT_EQ("\\B", field(inf[1].path, 79));
  EXPECT_EQ("four.txt", item_name(tab[1][inf[1].cap + inf[1].csp]));
}

// F3 lists each file kept on two or more diskettes under a heading that says it whole within
// the window, its copies as Find lists them; Enter on a copy takes the panel to it.
TEST_F(BoxesWindow, DuplicatesListTheCopiesAndEnterGoesToOne) {
  std::vector<FILE_ZAP> recs = catalog();
  recs.push_back(item_rec("\\B", "one", "txt", "BOX2", "DSK01", "", 100)); // BOX1 DSK01's one.txt
  for (int i = 0; i < 3; i++) // big.dat on three diskettes, a big file: the longest heading
    recs.push_back(item_rec(i == 0 ? "\\A" : "\\B", "big", "dat", i == 2 ? "BOX2" : "BOX1",
                            i == 1 ? "DSK02" : "DSK01", "", 1474000));
  start(recs);
  base_at(1, "");
  keys({K_F3});
  memcon_snap();
  keys({K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER}); // one.txt's second copy
  run(KC_CTRL_B, 1);
  const std::string& list = snap(0);
  EXPECT_NE(row_with(list, " Duplicates: 2 files, 2948100 bytes wasted ").size(), 0u) << list;
  std::vector<std::string> big = words(inside(row_with(list, "big.dat ")));
  EXPECT_EQ((std::vector<std::string>{"big.dat", "3", "copies", "on", "3", "disks,", "2948000",
                                      "bytes", "wasted"}),
            big)
      << list;
  EXPECT_NE(row_with(list, "S:\\A\\big.dat").find("BOX1   DSK01"), std::string::npos) << list;
  EXPECT_NE(row_with(list, "S:\\B\\one.txt").find("BOX2   DSK01"), std::string::npos) << list;
  EXPECT_EQ("\\B", field(inf[1].path, 79));
  EXPECT_EQ("one.txt", item_name(tab[1][inf[1].cap + inf[1].csp]));
}

TEST_F(BoxesWindow, RenamingABoxChangesExactlyItsRecordsAndTheQuestionCountsThem) {
  open_window();
  std::vector<FILE_ZAP> before = records();
  keys({K_DOWN, K_F6}); // BOX1
  for (int k = 0; k < 6; k++) keys({K_DEL});
  type("games");
  memcon_snap();
  keys({K_ENTER}); // " Rename "
  memcon_snap();
  keys({K_ESC});
  run(KC_CTRL_B, 1);
  // Six files and the diskette's identity.
  EXPECT_NE(snap(0).find("Rename the box BOX1 to GAMES:"), std::string::npos) << snap(0);
  EXPECT_NE(snap(0).find("7 records change"), std::string::npos) << snap(0);
  EXPECT_NE(row_with(snap(1), "GAMES ").size(), 0u) << "the figures taken again\n" << snap(1);
  std::vector<FILE_ZAP> after = records();
  ASSERT_EQ(before.size(), after.size()) << "the rename's own record is gone again";
  for (size_t k = 0; k < before.size(); k++) {
    FILE_ZAP want = before[k];
    if (want.deleted == '*') { // the rename's own record came and went in the free slot
      EXPECT_EQ('*', after[k].deleted) << k;
      continue;
    }
    if (field(want.box, 6) == "BOX1") put_field(want.box, 6, "GAMES");
    EXPECT_TRUE(same_bytes(want, after[k])) << k;
  }
}

TEST_F(BoxesWindow, RenamingADisketteLeavesTheOtherDisketteOfTheBoxAndOtherBoxesAlone) {
  open_window();
  std::vector<FILE_ZAP> before = records();
  keys({K_DOWN, K_ENTER}); // BOX1's diskettes
  keys({K_F6});            // DSK01
  for (int k = 0; k < 5; k++) keys({K_DEL});
  type("ABC");
  memcon_snap();
  keys({K_ENTER}); // " Rename "
  keys({K_ESC, K_ESC});
  run(KC_CTRL_B, 1);
  EXPECT_NE(snap(0).find("5 records change"), std::string::npos) << snap(0);
  std::vector<FILE_ZAP> after = records();
  ASSERT_EQ(before.size(), after.size());
  for (size_t k = 0; k < before.size(); k++) {
    FILE_ZAP want = before[k];
    if (want.deleted == '*') {
      EXPECT_EQ('*', after[k].deleted) << k;
      continue;
    }
    if (field(want.box, 6) == "BOX1" && field(want.disk, 5) == "DSK01")
      put_field(want.disk, 5, "ABC");
    EXPECT_TRUE(same_bytes(want, after[k])) << k;
  }
}

TEST_F(BoxesWindow, StatsCsvGivesTheWindowsFigures) {
  open_window();
  memcon_snap();
  keys({K_ESC});
  run(KC_CTRL_B, 1);
  RUN boxes = run_fbd("stats BASE.FBD"), disks = run_fbd("stats BASE.FBD --disks");
  ASSERT_EQ(0, boxes.status) << boxes.err;
  EXPECT_EQ(boxes.out, "box,disks,files,parts,bytes,first_date,last_date\n"
                       ",1,1,1,8,1994-05-03,1994-05-03\n"
                       "BOX1,2,6,2,2100,1994-05-03,1994-05-03\n"
                       "BOX2,1,1,1,7000,1994-05-03,1994-05-03\n");
  for (const std::string& row : split(boxes.out, '\n')) {
    std::vector<std::string> f = split(row, ',');
    if (f.size() < 5 || f[0] == "box") continue;
    std::vector<std::string> w = words(inside(row_with(snap(0), f[0].empty() ? "(no box)" : f[0])));
    if (f[0].empty()) w.erase(w.begin());
    EXPECT_EQ((std::vector<std::string>{f[1], f[2], f[3], f[4]}),
              std::vector<std::string>(w.begin() + 1, w.begin() + 5));
  }
  EXPECT_EQ(disks.out,
            "box,disk,files,parts,bytes,first_date,last_date,serial,size,free,first_part\n"
            ",,1,1,8,1994-05-03,1994-05-03,,,,S:\\\n"
            "BOX1,DSK01,4,2,1000,1994-05-03,1994-05-03,1A2B-3C4D,1474560,5000,S:\\A\n"
            "BOX1,DSK02,2,1,1100,1994-05-03,1994-05-03,,,,S:\\A\n"
            "BOX2,DSK01,1,1,7000,1994-05-03,1994-05-03,,,,S:\\\n");
}

} // namespace

#endif
