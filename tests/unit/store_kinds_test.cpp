// An item is never stored over a part, nor a part over an item: Input (F3), Copy (F5) and Move
// (F6) of an item named as a part there, and Make part (F7) named as an item there, say which
// kind is in the way and write nothing, so that the part's ".." and what it holds stay reachable.
// And a typed name that no item can have is refused before anything is stored, as is any record
// of the user's that would go where the program keeps the diskettes' identities.
#include "catalog/disk_identity.h"
#include "commands_fixture.h"
#include "fbd_run.h"

namespace {

using StoreKinds = CommandTest;

TEST_F(StoreKinds, TheOtherKindOfTheSameNameIsReportedAndNothingIsWritten) {
  std::vector<FILE_ZAP> recs = part_recs("", "GAMES");
  for (const FILE_ZAP& r : part_recs("", "SRC")) recs.push_back(r);
  recs.push_back(item_rec("\\GAMES", "doom", "exe", "B", "D"));
  recs.push_back(item_rec("\\SRC", "GAMES", "", "B", "D"));
  start(recs);
  struct {
    const char* what;
    int key;
    const char* src; // panel 0's part, active; panel 1 shows the root
    std::vector<uint16_t> keys;
    const char* says;
  } cases[] = {
      {"F3 GAMES at the root", KC_F3, "", {}, "a part\nof that name is there."},
      {"F5 of \\SRC\\GAMES to the root", KC_F5, "\\SRC", {K_ENTER}, "a part"},
      {"F6 of \\SRC\\GAMES to the root", KC_F6, "\\SRC", {K_ENTER}, "a part"},
      {"F7 GAMES in \\SRC", KC_F7, "\\SRC", {}, "an item of that"},
  };
  std::string before = read_file(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    base_at(0, c.src, 1); // the bar on GAMES (after "..")
    base_at(1, "");
    activate(0);
    if (c.key == KC_F3 || c.key == KC_F7) base_at(0, c.key == KC_F3 ? "" : c.src);
    for (uint16_t k : c.keys) memcon_key(k);
    if (c.key == KC_F3 || c.key == KC_F7) memcon_keys("GAMES\r");
    memcon_snap();
    keys({K_ENTER}); // " Ok "
    run(c.key, 0);
    std::string shown = memcon_snaps().back();
    std::string first = std::string(c.says).substr(0, std::string(c.says).find('\n'));
    EXPECT_NE(shown.find(first), std::string::npos) << shown;
    EXPECT_EQ(before, read_file(base));
  }
  expect_golden_text("store-item-over-part", snap_with("of that name is there."));
  closef(fcfbd);
  fcfbd = -1;
  RUN check = run_fbd("check BASE.FBD");
  EXPECT_EQ(0, check.status) << check.out;
}

// Input and Rename refuse the names Make part refuses, which would read back as something else.
TEST_F(StoreKinds, TypedNamesNoItemCanHaveAreRefused) {
  start({item_rec("", "a", "txt", "B", "D")});
  struct {
    int key;
    const char* typed;
    const char* says;
  } cases[] = {
      {KC_F3, "x\\y", "can't hold a \\"},      {KC_F3, "..", "can't begin with a dot"},
      {KC_F3, ".", "can't begin with a dot"},  {KC_F6, "x\\y", "can't hold a \\"},
      {KC_F6, "..", "can't begin with a dot"}, {KC_F6, ".txt", "can't begin with a dot"},
  };
  std::string before = read_file(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    base_at(1, "", 0);
    activate(1);
    if (c.key == KC_F6)
      for (int i = 0; i < 63; i++) memcon_key(K_DEL);
    type(c.typed);
    memcon_snap();
    keys({K_ENTER}); // " Ok "
    run(c.key, 1);
    EXPECT_NE(memcon_snaps().back().find(c.says), std::string::npos) << memcon_snaps().back();
    EXPECT_EQ(before, read_file(base));
  }
}

// [DISKS] at the root holds the program's own records: no command makes a part or an item of
// that name at the root, nor stores a record of the user's in it.
TEST_F(StoreKinds, ThePartOfTheDiskettesIdentitiesTakesNoRecordOfTheUsers) {
  std::vector<FILE_ZAP> recs = part_recs("", "[DISKS]");
  for (const FILE_ZAP& r : part_recs("", "SRC")) recs.push_back(r);
  recs.push_back(identity_rec("BOX1  ", "D0001", 0x1A2B3C4D, 1000));
  recs.push_back(item_rec("\\SRC", "notes", "txt", "BOX1", "D0001"));
  recs.push_back(item_rec("", "a", "txt", "BOX1", "D0001"));
  start(recs);
  constexpr const char* OWN = "can't be stored: [DISKS]";
  struct {
    const char* what;
    int key;
    const char *src, *dest; // panel 0, active, with the bar on item `bar`; panel 1
    int bar;
    const char* typed; // into the command's field, emptied first
    const char* says;
  } cases[] = {
      {"F7 [disks] at the root", KC_F7, "", "", 0, "[disks]", "because [DISKS] is the"},
      {"F7 in \\[DISKS]", KC_F7, "\\[DISKS]", "", 0, "OLD", "because [DISKS] is the"},
      {"F3 [DISKS] at the root", KC_F3, "", "", 0, "[DISKS]", OWN},
      {"F3 in \\[DISKS]", KC_F3, "\\[DISKS]", "", 0, "my.txt", OWN},
      {"F6 a.txt renamed [Disks]", KC_F6, "", "\\SRC", 2, "[Disks]", OWN},
      {"F5 of notes.txt into \\[DISKS]", KC_F5, "\\SRC", "\\[DISKS]", 1, nullptr, OWN},
      {"F6 of notes.txt into \\[DISKS]", KC_F6, "\\SRC", "\\[DISKS]", 1, nullptr, OWN},
      {"F4 of the identity", KC_F4, "\\[DISKS]", "", 1, nullptr, OWN},
  };
  std::string before = read_file(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    base_at(1, c.dest);
    base_at(0, c.src, c.bar);
    activate(0);
    if (c.typed) {
      if (c.key == KC_F6)
        for (int i = 0; i < 63; i++) memcon_key(K_DEL);
      type(c.typed);
    } else if (c.key != KC_F4) {
      keys({K_ENTER}); // the destination
    }
    memcon_snap();
    keys({K_ENTER}); // " Ok "
    run(c.key, 0);
    std::string shown = memcon_snaps().back();
    EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
    EXPECT_EQ(before, read_file(base));
  }
  closef(fcfbd);
  fcfbd = -1;
  RUN add = run_fbd("add BASE.FBD 'S:\\[DISKS]' disk.img"); // the tool's place is refused too
  EXPECT_EQ(2, add.status);
  EXPECT_NE(add.err.find("[DISKS] is the program's own part"), std::string::npos) << add.err;
  EXPECT_EQ(before, read_file(base));
}

} // namespace
