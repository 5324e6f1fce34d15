// A catalog that can only be read: every command that would write answers with a warning and
// changes nothing; those that only look, and the panels, work as before.
#include "commands/catalog_write.h"
#include "commands_fixture.h"
#include "screen/keyboard.h"

namespace {

struct ReadOnly : CommandTest {
  void SetUp() override {
    std::vector<FILE_ZAP> recs = part_recs("", "GAMES");
    recs.push_back(item_rec("", "a", "txt", "B", "D"));
    recs.push_back(item_rec("", "b", "txt", "B", "D"));
    start(recs);
    closef(fcfbd);
    fcfbd = openf_read("BASE.FBD");
    ASSERT_GE(fcfbd, 0) << openf_error();
    base_at(0, "\\GAMES");
    base_at(1, "", 1); // a.txt
    activate(1);
  }
};

TEST_F(ReadOnly, EveryCommandThatWouldWriteIsRefusedBeforeItAsksAnything) {
  struct {
    const char* what;
    int key;
    bool select;
  } cases[] = {
      {"input", KC_F3, false},        {"edit", KC_F4, false},   {"copy one", KC_F5, false},
      {"copy selected", KC_F5, true}, {"move", KC_F6, false},   {"move selected", KC_F6, true},
      {"make part", KC_F7, false},    {"delete", KC_F8, false}, {"delete selected", KC_F8, true},
  };
  std::string file = read_file(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    base_at(1, "", 1);
    activate(1);
    if (c.select) select(1, {"a.txt", "b.txt"});
    memcon_snap();
    keys({K_ENTER});
    run(c.key, 1);
    const std::string& shown = memcon_snaps().back();
    EXPECT_NE(shown.find("The catalog BASE.FBD is read-only:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("nothing in it can be changed"), std::string::npos);
    EXPECT_EQ(file, read_file(base));
  }
  expect_golden_text("read-only-refused", memcon_snaps().back());
}

TEST_F(ReadOnly, BrowsingAndCommandsThatWriteNothingGoOn) {
  base_at(1, "", 0); // GAMES
  activate(1);
  run(KC_F4, 1);    // a part: nothing to write, only the refresh
  run(KC_ENTER, 1); // into GAMES
  EXPECT_EQ("..", names(1));
  run(KC_F8, 1); // ".." under the bar: nothing
  EXPECT_TRUE(memcon_snaps().empty());
}

TEST_F(ReadOnly, TheStartUpWindowSaysItOnce) {
  memcon_snap();
  keys({K_ENTER});
  warn_read_only_catalog();
  EXPECT_EQ(0, memcon_keys_left());
  const std::string& shown = memcon_snaps()[0];
  EXPECT_NE(shown.find("The catalog BASE.FBD can only be read."), std::string::npos) << shown;
  EXPECT_NE(shown.find("You can browse it, but nothing"), std::string::npos);
}

} // namespace
