// Move and rename (F6): selected items into the other panel's part, the checks before the
// dialog for selected items and after it for one, the ':' that makes an answer a place, and the
// rename that refuses a name the part has already.
#include "commands_fixture.h"

namespace {

struct Move : CommandTest {
  // GAMES and OLD at the root; a.txt, b.txt, c.txt in \GAMES; left panel on \GAMES (active),
  // right panel on \OLD.
  void two_parts() {
    std::vector<FILE_ZAP> recs = part_recs("", "GAMES");
    for (const FILE_ZAP& r : part_recs("", "OLD")) recs.push_back(r);
    recs.push_back(item_rec("\\GAMES", "a", "txt", "BA", "DA", "note a", 10));
    recs.push_back(item_rec("\\GAMES", "b", "txt", "BB", "DB", "note b", 20));
    recs.push_back(item_rec("\\GAMES", "c", "txt", "BC", "DC", "note c", 30));
    for (FILE_ZAP& r : recs)
      if (r.attr == ATTR_FILE) r.ndsk = 2;
    start(recs);
    base_at(0, "\\GAMES", 2); // b.txt under the bar
    base_at(1, "\\OLD");
    activate(0);
  }
};

TEST_F(Move, SelectedItemsGoToTheOtherPanelsPartAndTheirOldRecordsAreMarked) {
  two_parts();
  FILE_ZAP a = rec("\\GAMES", "a", "txt");
  select(0, {"a.txt", "c.txt"});
  memcon_snap();
  keys({K_ENTER});
  run(KC_F6, 0);

  expect_golden_text("move-selected-dialog", memcon_snaps()[0]);
  EXPECT_EQ(live("\\GAMES"), (std::vector<std::string>{"..", "b.txt"}));
  FILE_ZAP moved = rec("\\OLD", "a", "txt"), want = a;
  put_field(want.path, 79, "\\OLD");
  want.ndsk = 1;
  EXPECT_TRUE(same_bytes(want, moved)) << "box, disk and note kept, ndsk 1";
  // a went to the end and its old slot was marked; c then took that slot, and its own old one
  // stays marked.
  auto recs = records();
  ASSERT_EQ(8u, recs.size());
  EXPECT_EQ("c", field(recs[4].name, 8));
  EXPECT_EQ("\\OLD", field(recs[4].path, 79));
  EXPECT_EQ('*', recs[6].deleted);
  EXPECT_EQ("a", field(recs[7].name, 8));
  EXPECT_EQ(live("\\OLD"), (std::vector<std::string>{"..", "c.txt", "a.txt"}));
  ASSERT_EQ(2u, memcon_pauses().size());
  EXPECT_NE(memcon_pauses()[0].screen.find("Moveing the item"), std::string::npos);
  EXPECT_NE(memcon_pauses()[1].screen.find("S:\\OLD\\c.txt"), std::string::npos);
  EXPECT_EQ(0, inf[0].sel);
  EXPECT_EQ(".. b.txt", names(0));
  EXPECT_EQ(".. a.txt c.txt", names(1));
  EXPECT_EQ(1, inf[0].csp); // on b.txt, the last item now
}

TEST_F(Move, SelectedItemsGoNowhereWhenBothPanelsShowTheSamePartOrTheOtherIsADiskTable) {
  two_parts();
  std::string file = read_file(base);
  select(0, {"a.txt"});
  base_at(1, "\\GAMES");
  run(KC_F6, 0);
  EXPECT_TRUE(memcon_snaps().empty());
  // A DISK table in a directory: warning 1 before any dialog. At its root its path equals that
  // of a part at the root, which is checked first: nothing at all.
  disk_at(1, 'A', "BOX1  DSK1 ", {make_item(ATTR_FILE, "x.txt")});
  put_field(inf[1].path, 79, "\\SUB");
  memcon_snap();
  keys({K_ENTER});
  run(KC_F6, 0);
  EXPECT_NE(memcon_snaps()[0].find("You can't Copy/Move the item"), std::string::npos);
  EXPECT_NE(memcon_snaps()[0].find("to the DISK table"), std::string::npos);
  EXPECT_EQ(file, read_file(base));
}

TEST_F(Move, OneItemIsMovedWhenTheAnswerStillNamesAPlace) {
  two_parts();
  memcon_snap();
  keys({K_ENTER});
  run(KC_F6, 0); // b.txt under the bar
  expect_golden_text("move-rename-dialog", memcon_snaps()[0]);
  EXPECT_EQ(live("\\OLD"), (std::vector<std::string>{"..", "b.txt"}));
  EXPECT_EQ(live("\\GAMES"), (std::vector<std::string>{"..", "a.txt", "c.txt"}));
  EXPECT_EQ(".. b.txt", names(1));
  ASSERT_EQ(1u, memcon_pauses().size());
}

TEST_F(Move, OneItemTowardsADiskTableOrItsOwnPartIsRefusedOnlyAfterTheDialog) {
  two_parts();
  std::string file = read_file(base);
  disk_at(1, 'A', "BOX1  DSK1 ", {make_item(ATTR_FILE, "x.txt")});
  memcon_snap();
  keys({K_ENTER});
  memcon_snap();
  keys({K_ENTER});
  run(KC_F6, 0);
  EXPECT_NE(memcon_snaps()[0].find(" Rename "), std::string::npos);
  EXPECT_NE(memcon_snaps()[1].find("from the DISK table"), std::string::npos);
  base_at(1, "\\GAMES");
  memcon_snap();
  keys({K_ENTER});
  run(KC_F6, 0);
  EXPECT_EQ(3u, memcon_snaps().size()) << "the dialog, then nothing";
  EXPECT_EQ(file, read_file(base));
}

TEST_F(Move, RenameGivesTheItemTheTypedNameInItsOwnPart) {
  two_parts();
  for (int i = 0; i < 63; i++) memcon_key(K_DEL);
  type("readme.txt");
  run(KC_F6, 0);
  EXPECT_EQ(live("\\GAMES"), (std::vector<std::string>{"..", "a.txt", "readme.txt", "c.txt"}));
  EXPECT_EQ(live("\\OLD"), std::vector<std::string>{".."});
  FILE_ZAP r = rec("\\GAMES", "readme", "txt");
  EXPECT_EQ("BB", field(r.box, 6));
  EXPECT_EQ("note b", field(r.info, 60));
  EXPECT_EQ(20, int(r.size));
  EXPECT_EQ(1, int(r.ndsk));
  EXPECT_EQ(7u, records().size()) << "rewritten in its slot";
  EXPECT_TRUE(memcon_pauses().empty());
  EXPECT_EQ(".. a.txt c.txt readme.txt", names(0));
  EXPECT_EQ("..", names(1)); // the other panel is not reloaded: it showed nothing new
}

TEST_F(Move, RenameOntoANameThePartHasOrOntoNoNameDoesNothing) {
  struct {
    const char* why;
    std::string typed;
  } cases[] = {{"a.txt exists", "a.txt"}, {"nothing typed", ""}, {"a long name", "abcdefghij"}};
  two_parts();
  FILE_ZAP scratch, taken = item_rec("\\GAMES", "abcdefgh", "ij", "B", "D");
  insert(fcfbd, &scratch, &taken, lbuff);
  std::string file = read_file(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    base_at(0, "\\GAMES", 2); // b.txt
    activate(0);
    for (int i = 0; i < 63; i++) memcon_key(K_DEL);
    type(c.typed);
    run(KC_F6, 0);
    EXPECT_EQ(file, read_file(base));
  }
}

TEST_F(Move, WithADiskTableOppositeANewNameIsStillGiven) {
  two_parts();
  disk_at(1, 'A', "BOX1  DSK1 ", {make_item(ATTR_FILE, "x.txt")});
  for (int i = 0; i < 63; i++) memcon_key(K_DEL);
  type("new");
  run(KC_F6, 0);
  EXPECT_EQ(live("\\GAMES"), (std::vector<std::string>{"..", "a.txt", "new", "c.txt"}));
}

TEST_F(Move, TheHiddenOtherPanelTakesOneItemUnseenAndIsShownAfterSelectedOnes) {
  two_parts();
  clear_tabl(1);
  keys({K_ENTER});
  run(KC_F6, 0); // b.txt
  EXPECT_EQ(live("\\OLD"), (std::vector<std::string>{"..", "b.txt"}));
  EXPECT_FALSE(inf[1].flagm & PF_SHOWN);
  EXPECT_EQ(cols(0, 40, 79), std::string(40, ' '));
  select(0, {"a.txt"});
  keys({K_ENTER});
  run(KC_F6, 0);
  EXPECT_TRUE(inf[1].flagm & PF_SHOWN);
  EXPECT_EQ(".. a.txt b.txt", names(1));
}

TEST_F(Move, ACollisionSkippedLeavesBothRecordsAndTheOnlyItemMovedLeavesAnEmptyPanel) {
  std::vector<FILE_ZAP> recs = part_recs("", "OLD");
  recs.push_back(item_rec("", "a", "txt", "NEW", "N"));
  recs.push_back(item_rec("\\OLD", "a", "txt", "OLD", "O"));
  start(recs);
  base_at(0, "", 1); // a.txt at the root
  base_at(1, "\\OLD");
  activate(0);
  std::string file = read_file(base);
  keys({K_ENTER});
  memcon_snap();
  keys({K_RIGHT, K_RIGHT, K_ENTER}); // " Skip "
  run(KC_F6, 0);
  EXPECT_NE(memcon_snaps()[0].find("The item S:\\OLD\\a.txt"), std::string::npos);
  EXPECT_EQ(file, read_file(base));
  EXPECT_TRUE(memcon_pauses().empty());
  // Overwritten: the root keeps only the part, and the bar stays where it was.
  keys({K_ENTER, K_ENTER});
  run(KC_F6, 0);
  EXPECT_EQ("NEW", field(rec("\\OLD", "a", "txt").box, 6));
  EXPECT_EQ("OLD", names(0));
  EXPECT_EQ(0, inf[0].csp);
}

TEST_F(Move, RefusedInADiskTableAndNothingInAnEmptyPanel) {
  start();
  run(KC_F6, 1);
  EXPECT_TRUE(memcon_snaps().empty());
  disk_at(1, 'A', "BOX1  DSK1 ", {make_item(ATTR_FILE, "x.txt")});
  activate(1);
  memcon_snap();
  keys({K_ENTER});
  run(KC_F6, 1);
  EXPECT_NE(memcon_snaps()[0].find("You can't Move/Rename the item"), std::string::npos);
}

TEST_F(Move, AWriteThatFailsStopsTheMoveWithNothingLost) {
  two_parts();
  select(0, {"a.txt", "c.txt"});
  std::string file = read_file(base);
  keys({K_ENTER});
  memcon_snap();
  keys({K_ENTER}); // " Ok " to the error
  {
    FileSizeLimit limit(file.size()); // no room for a new record
    run(KC_F6, 0);
  }
  EXPECT_NE(memcon_snaps()[0].find("Can't write the catalog BASE.FBD:"), std::string::npos);
  EXPECT_EQ(file, read_file(base));
  EXPECT_EQ(".. a.txt b.txt c.txt", names(0)); // refilled: what is still here shows
  EXPECT_EQ("..", names(1));
  EXPECT_TRUE(memcon_pauses().empty());
}

} // namespace
