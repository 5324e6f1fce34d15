// Delete (F8): selected items after the blue and the red confirmation, each shown as it goes; one
// item after its question; a part only when empty, with its back-link; the bar and the other panel
// after the refill.
#include "catalog/item_store.h"
#include "commands_fixture.h"

namespace {

struct Delete : CommandTest {
  // \GAMES holding a.txt, b.txt, c.txt, d.txt, e.txt; EMPTY and FULL at the root, FULL holding
  // one file; the left panel on \GAMES, active.
  void catalog() {
    std::vector<FILE_ZAP> recs = part_recs("", "GAMES");
    for (const char* n : {"a", "b", "c", "d", "e"})
      recs.push_back(item_rec("\\GAMES", n, "txt", "B", "D", "note"));
    for (const FILE_ZAP& r : part_recs("", "EMPTY")) recs.push_back(r);
    for (const FILE_ZAP& r : part_recs("", "FULL")) recs.push_back(r);
    recs.push_back(item_rec("\\FULL", "x", "", "B", "D"));
    start(recs);
    base_at(0, "\\GAMES");
    activate(0);
  }
};

TEST_F(Delete, ThreeSelectedItemsAfterTwoConfirmationsEachShownAsItGoes) {
  catalog();
  base_at(1, "\\GAMES"); // the other panel on the same part
  activate(0);
  select(0, {"a.txt", "c.txt", "e.txt"});
  memcon_snap();
  keys({K_ENTER});
  memcon_snap();
  keys({K_ENTER});
  run(KC_F8, 0);

  expect_golden_text("delete-selected-question", memcon_snaps()[0]);
  const std::string& red = memcon_snaps()[1];
  expect_golden_text("delete-selected-red", red);
  // DELETING in yellow on red (4Eh), the rest of its line white on red (r).
  size_t x = utf8_to_cp866(dump_text_row(red, 10)).find("DELETING");
  ASSERT_NE(std::string::npos, x) << red;
  std::string yellow;
  for (int i = 0; i < 8; i++) yellow += "[4E]";
  EXPECT_EQ("r" + yellow + "r", dump_attr_row(red, 10).substr(x - 1, yellow.size() + 2));
  EXPECT_NE(red.find("S:\\GAMES\\"), std::string::npos);

  ASSERT_EQ(3u, memcon_pauses().size());
  const char* shown[] = {"a.txt", "c.txt", "e.txt"};
  for (int i = 0; i < 3; i++) {
    EXPECT_NE(memcon_pauses()[i].screen.find("Deleting the item"), std::string::npos);
    EXPECT_NE(memcon_pauses()[i].screen.find(shown[i]), std::string::npos);
  }
  EXPECT_EQ(live("\\GAMES"), (std::vector<std::string>{"..", "b.txt", "d.txt"}));
  EXPECT_EQ('*', records()[2].deleted);
  EXPECT_EQ(0, inf[0].sel);
  EXPECT_EQ(".. b.txt d.txt", names(0));
  EXPECT_EQ(".. b.txt d.txt", names(1)); // the other panel was reloaded
}

TEST_F(Delete, OneSelectedItemIsCountedInTheSingularAndCancelInTheRedWindowDeletesNothing) {
  catalog();
  std::string screen = memcon_dump(), file = read_file(base);
  select(0, {"b.txt"});
  memcon_snap();
  keys({K_ENTER});
  memcon_snap();
  keys({K_RIGHT, K_ENTER}); // " Cancel "
  run(KC_F8, 0);
  EXPECT_NE(memcon_snaps()[0].find("You have selected 1 item "), std::string::npos);
  EXPECT_NE(memcon_snaps()[1].find("You are DELETING 1 selected item "), std::string::npos);
  EXPECT_EQ(file, read_file(base));
  EXPECT_EQ(screen, memcon_dump()) << "both windows closed, no refresh";
  EXPECT_EQ(1, inf[0].sel);
}

TEST_F(Delete, OneItemAfterItsQuestionAndTheBarOnTheNewLastPosition) {
  catalog();
  base_at(0, "\\GAMES", 5); // e.txt, the fifth item after ".."
  activate(0);
  memcon_snap();
  keys({K_ENTER});
  run(KC_F8, 0);
  expect_golden_text("delete-one-item", memcon_snaps()[0]);
  EXPECT_EQ(live("\\GAMES"), (std::vector<std::string>{"..", "a.txt", "b.txt", "c.txt", "d.txt"}));
  EXPECT_EQ(4, inf[0].csp);
  EXPECT_EQ(0x30, memcon_attr(6, 1)); // the bar on d.txt
  EXPECT_TRUE(memcon_pauses().empty());
}

TEST_F(Delete, TheBackLinkUnderTheBarDoesNothingAtAll) {
  catalog();
  std::string screen = memcon_dump(), file = read_file(base);
  run(KC_F8, 0);
  EXPECT_EQ(screen, memcon_dump());
  EXPECT_EQ(file, read_file(base));
}

TEST_F(Delete, AnEmptyPartGoesWithItsBackLinkAfterItsContentsWereCounted) {
  catalog();
  base_at(0, "", 0); // EMPTY, FULL, GAMES
  base_at(1, "");
  activate(0);
  std::vector<FILE_ZAP> before = records();
  memcon_snap();
  keys({K_ENTER});
  run(KC_F8, 0);
  expect_golden_text("delete-part-question", memcon_snaps()[0]);
  // Slot 7 is EMPTY, slot 8 its "..": both marked, every other slot as it was.
  std::vector<FILE_ZAP> after = records();
  ASSERT_EQ(before.size(), after.size());
  for (size_t k = 0; k < after.size(); k++) {
    if (k != 7 && k != 8) {
      EXPECT_TRUE(same_bytes(before[k], after[k])) << "slot " << k;
      continue;
    }
    EXPECT_EQ('*', after[k].deleted);
    EXPECT_EQ(field(before[k].path, 79), field(after[k].path, 79));
    EXPECT_EQ(field(before[k].name, 8), field(after[k].name, 8));
  }
  EXPECT_EQ("FULL GAMES", names(0));
  EXPECT_EQ("FULL GAMES", names(1));
}

TEST_F(Delete, EveryBackLinkOfThePartIsMarked) {
  std::vector<FILE_ZAP> recs = part_recs("", "TWICE");
  recs.push_back(make_rec("\\TWICE", "..", "", ATTR_PART)); // a second one, as a repair left it
  start(recs);
  base_at(1, "");
  activate(1);
  keys({K_ENTER});
  run(KC_F8, 1);
  for (const FILE_ZAP& r : records()) EXPECT_EQ('*', r.deleted);
  EXPECT_EQ("", names(1));
}

TEST_F(Delete, APartHoldingAFileASubPartOrAnItemNamedWithADotIsRefused) {
  std::vector<FILE_ZAP> recs = part_recs("", "FILE");
  recs.push_back(item_rec("\\FILE", "x", "", "B", "D"));
  for (const FILE_ZAP& r : part_recs("", "SUB")) recs.push_back(r);
  for (const FILE_ZAP& r : part_recs("\\SUB", "INNER")) recs.push_back(r);
  for (const FILE_ZAP& r : part_recs("", "DOT")) recs.push_back(r);
  recs.push_back(item_rec("\\DOT", ".profile", "", "B", "D"));
  start(recs);
  std::string file = read_file(base);
  for (int at = 0; at < 3; at++) { // DOT, FILE, SUB
    base_at(1, "", at);
    activate(1);
    keys({K_ENTER});
    memcon_snap();
    keys({K_ENTER});
    run(KC_F8, 1);
    EXPECT_NE(memcon_snaps().back().find("because it is not empty"), std::string::npos)
        << memcon_snaps().back();
    EXPECT_EQ(file, read_file(base));
  }
  expect_golden_text("delete-part-refused", memcon_snaps().back());
}

TEST_F(Delete, RefusedAtADiskTableAndNothingInAnEmptyPanel) {
  start();
  run(KC_F8, 1);
  EXPECT_TRUE(memcon_snaps().empty());
  disk_at(1, 'A', "BOX1  DSK1 ", {make_item(ATTR_FILE, "x.txt")});
  activate(1);
  memcon_snap();
  keys({K_ENTER});
  run(KC_F8, 1);
  EXPECT_NE(memcon_snaps()[0].find("You can't Delete the item"), std::string::npos);
}

TEST_F(Delete, TheOtherPanelHiddenOrADiskTableIsNotReloaded) {
  catalog();
  disk_at(1, 'A', "BOX1  DSK1 ", {make_item(ATTR_FILE, "x.txt")});
  activate(0);
  tab[1][0].color = COLOR_SELECTED; // a refill would drop this
  base_at(0, "\\GAMES", 1);
  activate(0);
  keys({K_ENTER});
  run(KC_F8, 0);
  EXPECT_EQ(COLOR_SELECTED, tab[1][0].color);
  EXPECT_EQ(live("\\GAMES").size(), 5u);
}

} // namespace
