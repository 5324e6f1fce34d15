// An item is never stored over a part, nor a part over an item: Input (F3), Copy (F5) and Move
// (F6) of an item named as a part there, and Make part (F7) named as an item there, say which
// kind is in the way and write nothing, so that the part's ".." and what it holds stay reachable.
// And a typed name that no item can have is refused before anything is stored.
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

} // namespace
