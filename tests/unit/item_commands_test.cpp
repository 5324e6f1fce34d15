// Input (F3), Edit (F4) and Make part (F7), and the store under them: the item dialogs, the
// collision question of an input, an edit whose record has gone, names cut and upper-cased.
#include "catalog/item_store.h"
#include "commands/item_entry.h"
#include "commands_fixture.h"

namespace {

using ItemCommands = CommandTest;

// The DOS stamp the tests expect from this moment has no seconds. Date: (1994 - 1980) << 9 | 5 <<
// 5 | 3 = 0x1CA3. Time: 14 << 11 | 37 << 5 = 0x74A0, where the 52 seconds would have added 26 and
// made 0x74BA.
const DOS_DATE_TIME MAY_3_1994{1994, 5, 3, 14, 37, 52, 0};

TEST_F(ItemCommands, InputStoresTheNameAsTypedWithTheMarkSizeAndTheMomentConfirmed) {
  start();
  clock_set(MAY_3_1994);
  // Keys and snaps are queued in order before the command runs, so each snap catches the dialog
  // that waits for the next key: 0 is the name, 1 the box, 2 the disk and 3 the note. Moving a
  // snap between the keys changes which dialog its index means.
  memcon_snap();
  type("readme.txt");
  memcon_snap();
  type("BOX1");
  memcon_snap();
  type("D1");
  memcon_snap();
  type("a note");
  run(KC_F3, 1);

  expect_golden_text("input-new-item", memcon_snaps()[0]);
  expect_golden_text("input-item-box", memcon_snaps()[1]);
  EXPECT_NE(memcon_snaps()[2].find("Disk( 5 characters )"), std::string::npos);
  expect_golden_text("input-item-info", memcon_snaps()[3]);
  ASSERT_EQ(live(""), std::vector<std::string>{"readme.txt"});
  FILE_ZAP r = rec("", "readme", "txt");
  EXPECT_EQ(28380, int(r.size));
  EXPECT_EQ(1, int(r.ndsk));
  EXPECT_EQ(ATTR_FILE, r.attr);
  EXPECT_EQ('S', r.drive);
  EXPECT_EQ(' ', r.deleted);
  EXPECT_EQ(0x1CA3, uint16_t(r.date.w));
  EXPECT_EQ(0x74A0, uint16_t(r.time.w));
  EXPECT_EQ("BOX1", field(r.box, 6));
  EXPECT_EQ("D1", field(r.disk, 5));
  EXPECT_EQ("a note", field(r.info, 60));
  EXPECT_EQ("readme.txt", names(1));
  // The panel line gives the day before the month, so 3 May shows as 3/05/94.
  EXPECT_EQ(cols(17, 41, 78), "readme.txt       28380  3/05/94  14:37") << memcon_dump();
}

// An input is given up at the first dialog, at a name the command does not take, or at the last
// dialog with the earlier fields already accepted. The cases share one catalog without a restart,
// which works only because each must leave the file byte for byte as it was.
TEST_F(ItemCommands, InputLeftOrEmptyWritesNothing) {
  struct {
    const char* why;
    std::vector<uint16_t> keys;
  } cases[] = {
      {"Esc at the name", {K_ESC}},
      {"a name starting with a blank", {' ', 'a', K_ENTER}},
      {"Esc in the note", {'a', K_ENTER, K_ENTER, K_ENTER, 'n', K_ESC}},
  };
  start(part_recs("", "GAMES"));
  std::string before = read_file(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    for (uint16_t k : c.keys) memcon_key(k);
    run(KC_F3, 1);
    EXPECT_EQ(before, read_file(base));
    EXPECT_EQ("GAMES", names(1));
  }
}

TEST_F(ItemCommands, InputOfAnExistingNameAsksAndEditsTheOldBoxDiskAndNote) {
  start({item_rec("", "readme", "txt", "OLDBOX", "OLDD", "old note", 5)});
  clock_set(MAY_3_1994);
  memcon_snap();
  type("readme.txt");
  memcon_snap();
  keys({K_ENTER}); // " Overwrite "
  memcon_snap();
  // N goes into the box field, then one Enter each accepts the box, the disk and the note, the
  // last two unchanged.
  keys({'N', K_ENTER, K_ENTER, K_ENTER});
  run(KC_F3, 1);

  expect_golden_text("input-collision", memcon_snaps()[1]);
  const std::string& box = memcon_snaps()[2];
  EXPECT_NE(box.find("  Edit item  "), std::string::npos);
  EXPECT_NE(box.find("OLDBOX"), std::string::npos);
  ASSERT_EQ(live(""), std::vector<std::string>{"readme.txt"});
  FILE_ZAP r = rec("", "readme", "txt");
  EXPECT_EQ("NOLDBO", field(r.box, 6)); // typed at the first position, the last one pushed out
  EXPECT_EQ("OLDD", field(r.disk, 5));
  EXPECT_EQ("old note", field(r.info, 60));
  // The old record was made with size 5; overwriting it by an input puts in the same 28380 that a
  // new item gets.
  EXPECT_EQ(28380, int(r.size));
  EXPECT_EQ(0x74A0, uint16_t(r.time.w));
}

// The question's buttons stand in the order Overwrite, All, Skip, so one step right is All and two
// are Skip. In the last case the box dialog has already accepted an X when Esc leaves the disk
// dialog; that change must not reach the file.
TEST_F(ItemCommands, InputCollisionDeclinedOrEditLeftKeepsTheOldRecord) {
  struct {
    const char* why;
    std::vector<uint16_t> keys;
  } cases[] = {
      {"Skip", {K_RIGHT, K_RIGHT, K_ENTER}},
      {"Esc at the question", {K_ESC}},
      {"All, then Esc in the disk dialog", {K_RIGHT, K_ENTER, 'X', K_ENTER, K_ESC}},
  };
  start({item_rec("", "readme", "txt", "OLDBOX", "OLDD", "old note", 5)});
  std::string before = read_file(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    memcon_keys("readme.txt");
    memcon_key(K_ENTER);
    for (uint16_t k : c.keys) memcon_key(k);
    run(KC_F3, 1);
    EXPECT_EQ(before, read_file(base));
  }
}

TEST_F(ItemCommands, RefusedAtADiskTable) {
  struct {
    int key;
    const char* text;
  } cases[] = {
      {KC_F3, "You can't Input/Edit the item"},
      {KC_F4, "You can't Input/Edit the item"},
      {KC_F7, "You can't create the Part"},
  };
  start();
  // Panel 1 now shows a diskette's table instead of a part of the catalog, and all three commands
  // must refuse there.
  disk_at(1, 'A', "BOX1  DSK1 ", {make_item(ATTR_FILE, "a.txt", 5)});
  activate(1);
  for (const auto& c : cases) {
    memcon_snap();
    // This Enter closes the message; the snap queued before it catches the message while it is
    // still up.
    keys({K_ENTER});
    run(c.key, 1);
    EXPECT_NE(memcon_snaps().back().find(c.text), std::string::npos) << c.text;
  }
  EXPECT_EQ("", read_file(base));
}

// Three records are needed so that a write at a wrong position shows: b lies between two
// neighbours that are compared byte for byte.
TEST_F(ItemCommands, EditRewritesTheItemUnderTheBarAndNothingElse) {
  start({item_rec("", "a", "txt", "BA", "DA", "note a", 10),
         item_rec("", "b", "txt", "BB", "DB", "note b", 20),
         item_rec("", "c", "txt", "BC", "DC", "note c", 30)});
  // The panel was refilled since start-up (a scan of the whole file), then the bar went to b.
  base_at(1, "", 1);
  activate(1);
  std::vector<FILE_ZAP> before = records();
  clock_set(MAY_3_1994);
  memcon_snap();
  // Two Del empty the box field of BB and NB replaces it. The second Enter passes the disk dialog
  // unchanged, and the text typed next lands in front of the old note, giving "more note b".
  keys({K_DEL, K_DEL, 'N', 'B', K_ENTER, K_ENTER});
  type("more ");
  run(KC_F4, 1);

  EXPECT_NE(memcon_snaps()[0].find("  Edit item  "), std::string::npos);
  EXPECT_NE(memcon_snaps()[0].find("BB"), std::string::npos);
  std::vector<FILE_ZAP> after = records();
  ASSERT_EQ(3u, after.size());
  EXPECT_TRUE(same_bytes(before[0], after[0]));
  EXPECT_TRUE(same_bytes(before[2], after[2]));
  // The expected record starts as a copy of the old one, so a change in a field not set below
  // fails the comparison. The size, for one, stays 20: an edit does not put in the 28380 of an
  // input.
  FILE_ZAP want = before[1];
  put_field(want.box, 6, "NB");
  put_field(want.info, 60, "more note b");
  want.date.w = 0x1CA3;
  want.time.w = 0x74A0;
  EXPECT_TRUE(same_bytes(want, after[1]))
      << field(after[1].box, 6) << "|" << field(after[1].info, 60);
  EXPECT_EQ(1, inf[1].csp); // the bar stays
}

TEST_F(ItemCommands, EditOfAnEmptyPanelDoesNothingAndOfAPartOnlyRefreshes) {
  start();
  std::string screen = memcon_dump();
  // No keys are queued here or for the part below, since neither run may open a dialog that would
  // wait for one.
  run(KC_F4, 1);
  EXPECT_EQ(screen, memcon_dump());

  FILE_ZAP scratch;
  // These records go in through the store, not through a command, so the panel has to be filled
  // again by base_at before the bar can stand on GAMES.
  for (FILE_ZAP r : part_recs("", "GAMES")) insert(fcfbd, &scratch, &r, lbuff);
  std::string file = read_file(base);
  base_at(1, "");
  activate(1);
  run(KC_F4, 1); // on the part GAMES: no dialog, the panel refilled
  EXPECT_EQ(file, read_file(base));
  EXPECT_EQ("GAMES", names(1));
}

TEST_F(ItemCommands, AnEditWhoseRecordHasGoneBecomesAnInput) {
  start();
  clock_set(MAY_3_1994);
  // This record is handed to mkfile as the one to edit but was never stored, so the lookup fails.
  // The dialog then has the title of an input, and the three Enters accept box, disk and note as
  // they are.
  outbuff = item_rec("", "gone", "", "B", "D");
  memcon_snap();
  keys({K_ENTER, K_ENTER, K_ENTER});
  EXPECT_EQ(1, mkfile(fcfbd, &inbuff, &outbuff, lbuff, MK_EDIT));
  EXPECT_NE(memcon_snaps()[0].find("  Input item  "), std::string::npos);
  EXPECT_EQ(live(""), std::vector<std::string>{"gone"});
}

// getrecs changes the caller's record field by field as each dialog is accepted, and returns 0 on
// Esc without undoing them. A caller must therefore not store the record after a 0.
TEST_F(ItemCommands, AFieldLeftWithEscIsNotTakenButTheEarlierOnesStay) {
  start();
  FILE_ZAP r = item_rec("", "x", "", "OLDB", "OLDD", "old");
  keys({'N', K_ENTER, 'M', K_ESC});
  EXPECT_EQ(0, getrecs(&r, " Edit item "));
  EXPECT_EQ("NOLDB", field(r.box, 6));
  EXPECT_EQ("OLDD", field(r.disk, 5));
  EXPECT_EQ(0x74A0, uint16_t(r.time.w)); // not stamped
}

TEST_F(ItemCommands, MakePartWritesThePartAndItsBackLinkAndRefreshesBothPanels) {
  start({item_rec("", "z", "txt", "B", "D")});
  // Both panels stand on the root, so the new part has to appear in the inactive one too, and
  // panel 1 must still be the active one after both are refilled.
  base_at(0, "");
  activate(1);
  clock_set(MAY_3_1994);
  memcon_snap();
  type("games");
  run(KC_F7, 1);

  expect_golden_text("make-part", memcon_snaps()[0]);
  // A part is two records: its own in the parent's path, and a ".." in the path of the part
  // itself, with the same attribute, drive and stamp.
  FILE_ZAP part = rec("", "GAMES"), back = rec("\\GAMES", "..");
  for (const FILE_ZAP& r : {part, back}) {
    EXPECT_EQ(ATTR_PART, r.attr);
    EXPECT_EQ(0, int(r.size));
    EXPECT_EQ(0, int(r.ndsk));
    EXPECT_EQ('S', r.drive);
    EXPECT_EQ(0x1CA3, uint16_t(r.date.w));
    EXPECT_EQ(0x74A0, uint16_t(r.time.w));
    EXPECT_EQ("", field(r.box, 6) + field(r.disk, 5) + field(r.info, 60) + field(r.ext, 3));
  }
  EXPECT_EQ("GAMES z.txt", names(1));
  EXPECT_EQ("GAMES z.txt", names(0));
  EXPECT_TRUE(inf[1].flagm & PF_ACTIVE);
}

// The name ends at a blank, is cut to 8 characters before the extension, and is upper-cased by
// code page 866, where lower-case Cyrillic lies in two ranges: A8h - 20h = 88h, but EBh - 50h =
// 9Bh.
TEST_F(ItemCommands, MakePartCutsTheNameAndUpperCasesIt) {
  struct {
    std::string typed, part;
  } cases[] = {
      {"MY DIR", "MY"},
      {"abcdefghij", "ABCDEFGH"},
      {"old.v2", "OLD.V2"},
      {"\xA8\xA3\xE0\xEB", "\x88\x83\x90\x9B"}, // игры: ИГРЫ
  };
  start();
  for (const auto& c : cases) {
    type(c.typed);
    run(KC_F7, 1);
    EXPECT_EQ(live("\\" + c.part), std::vector<std::string>{".."}) << c.typed;
  }
  // One part for each case; the ".." records lie in the parts' own paths and do not count in the
  // root.
  EXPECT_EQ(live("").size(), 4u);
}

TEST_F(ItemCommands, MakePartRefusesATakenNameAPathTooLongAndANameThatWouldMisleadThePaths) {
  std::string deep = "\\" + std::string(70, 'D'); // 71 characters: \ and 8 more make 80
  // The deep path needs only its ".." record to be opened in a panel. GAMES is stored in capitals
  // while the case types it in small letters, so the name must be upper-cased before it is looked
  // up.
  start({item_rec("", "GAMES", "", "B", "D"), make_rec(deep, "..", "", ATTR_PART)});
  struct {
    std::string path, typed, says;
  } cases[] = {
      {"", "games", "because an item of that"}, // GAMES is an item here
      {deep, "ABCDEFGH", "because its path would be"},
      {"", ".x", "can't begin with a dot"},
      {"", "a\\b", "can't hold a \\"},
  };
  std::string before = read_file(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    base_at(1, c.path);
    activate(1);
    type(c.typed);
    memcon_snap();
    keys({K_ENTER});
    run(KC_F7, 1);
    std::string shown = memcon_snaps().back();
    std::string first = c.says.substr(0, c.says.find('\n'));
    EXPECT_NE(shown.find(first), std::string::npos) << shown;
    // Checked after each case, since a refusal must come before either of the part's two records
    // is written.
    EXPECT_EQ(before, read_file(base));
  }
  expect_golden_text("make-part-refused", snap_with("Can't create the part"));
  // One character shorter fits exactly: 71 + 1 + 7 = 79.
  base_at(1, deep);
  type("ABCDEFG");
  run(KC_F7, 1);
  EXPECT_EQ(live(deep + "\\ABCDEFG"), std::vector<std::string>{".."});
}

// The part and its ".." go out in one write: when the ".." does not fit, neither is stored.
TEST_F(ItemCommands, APartWhoseBackLinkCannotBeWrittenLeavesNothingAndTheFailureShown) {
  start({item_rec("", "z", "txt", "B", "D")});
  type("games");
  memcon_snap();
  keys({K_ENTER}); // " Ok " to the error
  {
    // The limit lasts only for this block. The record of z.txt fills the first 175 bytes and the
    // part's would end at 350, so the ".." is the first to go over.
    FileSizeLimit limit(2 * 175); // room for the part's record, not for its ".."
    run(KC_F7, 1);
  }
  EXPECT_NE(memcon_snaps()[0].find("Can't write the catalog BASE.FBD:"), std::string::npos);
  EXPECT_NE(memcon_snaps()[0].find("File too large"), std::string::npos);
  // The part's record fitted under the limit, so a count of 1 shows that it did not stay behind
  // when the write failed.
  EXPECT_EQ(1u, records().size());
  EXPECT_EQ(live(""), std::vector<std::string>{"z.txt"});
  EXPECT_EQ("z.txt", names(1));
}

} // namespace
