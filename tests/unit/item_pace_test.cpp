// The pauses of Copy, Move and Delete paced by the command: one item pauses its whole length, a
// command over many items shares one second among them, every item's window still shows, and a
// key typed while the command runs answers none of its questions.
#include "commands_fixture.h"
#include "screen/keyboard.h"

#include <cstdio>
#include <numeric>

namespace {

constexpr int ITEMS = 575; // all a part's table holds besides its ".."

struct Pace : CommandTest {
  // \SRC with n items f0001.txt ...; the left panel on it, all selected, and the right panel
  // on the root.
  void source(int n, bool select_all = true) {
    std::vector<FILE_ZAP> recs = part_recs("", "SRC");
    for (int i = 1; i <= n; i++) recs.push_back(item_rec("\\SRC", name(i), "txt", "B", "D"));
    start(recs);
    base_at(0, "\\SRC");
    base_at(1, "");
    activate(0);
    if (!select_all) return;
    for (int i = 1; i <= n; i++) toggle_item(0, index_of(0, name(i) + ".txt"));
    ASSERT_EQ(inf[0].sel, n);
  }
  static std::string name(int i) {
    char s[16];
    std::snprintf(s, sizeof s, "f%04d", i);
    return s;
  }
  static int total_ms() {
    const auto& p = memcon_pauses();
    return std::accumulate(p.begin(), p.end(), 0,
                           [](int sum, const MEMCON_PAUSE& x) { return sum + x.ms; });
  }
  // Every pause showed its own item's window, in order.
  static void expect_each_item_shown(int n, const char* what) {
    ASSERT_EQ(memcon_pauses().size(), static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
      ASSERT_NE(memcon_pauses()[i].screen.find(what + name(i + 1) + ".txt"), std::string::npos)
          << i << "\n"
          << memcon_pauses()[i].screen;
  }
};

TEST_F(Pace, OneSelectedItemPausesAsLongAsEver) {
  struct Case {
    int key, ms;
    std::initializer_list<uint16_t> answers;
  } cases[] = {{KC_F5, 100, {K_ENTER}}, {KC_F6, 100, {K_ENTER}}, {KC_F8, 500, {K_ENTER, K_ENTER}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    source(1);
    keys(c.answers);
    run(c.key, 0);
    ASSERT_EQ(memcon_pauses().size(), 1u);
    EXPECT_EQ(memcon_pauses()[0].ms, c.ms);
    TearDown();
    started = false;
  }
}

TEST_F(Pace, ManyItemsShareOneSecondAndEachWindowShows) {
  source(ITEMS);
  keys({K_ENTER}); // the destination dialog
  run(KC_F5, 0);
  expect_each_item_shown(ITEMS, "S:\\");
  EXPECT_LE(total_ms(), 1000);
  EXPECT_EQ(memcon_pauses()[0].ms, 1000 / ITEMS);
  EXPECT_EQ(live("").size(), static_cast<size_t>(ITEMS) + 1); // and SRC itself

  TearDown();
  source(ITEMS);
  keys({K_ENTER, K_ENTER}); // the blue question, the red one
  run(KC_F8, 0);
  expect_each_item_shown(ITEMS, "");
  EXPECT_LE(total_ms(), 1000);
  EXPECT_EQ(live("\\SRC"), std::vector<std::string>{".."});
}

TEST_F(Pace, AFewItemsKeepTheirOwnLengthUpToTheirShare) {
  // Three deletions: a third of a second each, short of the half second of one.
  source(3);
  keys({K_ENTER, K_ENTER});
  run(KC_F8, 0);
  ASSERT_EQ(memcon_pauses().size(), 3u);
  for (const MEMCON_PAUSE& p : memcon_pauses()) EXPECT_EQ(p.ms, 333);
}

// Two files from a diskette: Enter, x and Enter typed while the first was stored would answer
// the second note question with " Add " and a note; dropped, the second question takes the
// answer the user gave it, " Skip ".
TEST_F(Pace, KeysTypedWhileACommandRunsAnswerNothing) {
  start(part_recs("", "DEST"));
  base_at(1, "\\DEST");
  disk_at(0, 'A', "BOX1  DSK1 ",
          {make_item(ATTR_FILE, "a.txt", 10, 1993, 2, 1),
           make_item(ATTR_FILE, "b.txt", 20, 1993, 2, 1)});
  activate(0);
  select(0, {"a.txt", "b.txt"});
  keys({K_ENTER});                   // the destination dialog
  keys({K_RIGHT, K_RIGHT, K_ENTER}); // a.txt: " Skip "
  for (uint16_t k : {K_ENTER, static_cast<uint16_t>('x'), K_ENTER}) memcon_key_typed_ahead(k);
  memcon_snap();
  keys({K_RIGHT, K_RIGHT, K_ENTER}); // b.txt: " Skip "
  run(KC_F5, 0);
  EXPECT_EQ(field(rec("\\DEST", "b", "txt").info, 60), "");
  ASSERT_EQ(memcon_snaps().size(), 1u);
  EXPECT_NE(memcon_snaps()[0].find("Do you wish to add info about the item"), std::string::npos)
      << memcon_snaps()[0];
  EXPECT_NE(memcon_snaps()[0].find("b.txt"), std::string::npos);
}

} // namespace
