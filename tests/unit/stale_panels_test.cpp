// Both panels on one part: whatever one panel changes there (a rename, a move, a delete, an edit)
// the other shows at once, or when it is shown again after being hidden, so that no command is
// ever run on an item whose record has changed. And a selection whose records went meanwhile is
// deleted as far as it still exists, never turning into the question about another item.
#include "commands/commands.h"
#include "commands_fixture.h"
#include "screen/keyboard.h"

namespace {

struct StalePanels : CommandTest {
  // GAMES and OLD at the root, a.txt, b.txt, c.txt in \GAMES; both panels on \GAMES, the bar of
  // the left one (active) on b.txt.
  void both_on_games() {
    std::vector<FILE_ZAP> recs = part_recs("", "GAMES");
    for (const FILE_ZAP& r : part_recs("", "OLD")) recs.push_back(r);
    for (const char* n : {"a", "b", "c"}) recs.push_back(item_rec("\\GAMES", n, "txt", "B", "D"));
    start(recs);
    base_at(0, "\\GAMES", 2);
    base_at(1, "\\GAMES");
    activate(0);
  }
};

TEST_F(StalePanels, TheOtherPanelOfThePartShowsTheChangeShownOrHidden) {
  struct {
    const char* what;
    int key;
    std::vector<uint16_t> keys;
    std::string typed;
    const char* other; // the right panel's items after the command
  } cases[] = {
      {"rename", KC_F6, std::vector<uint16_t>(63, K_DEL), "z.txt", ".. a.txt c.txt z.txt"},
      {"delete", KC_F8, {K_ENTER}, "", ".. a.txt c.txt"},
      {"edit", KC_F4, {K_ENTER, K_ENTER}, "new note", ".. a.txt b.txt c.txt"},
  };
  for (bool hidden : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (hidden ? ", hidden" : ""));
      both_on_games();
      if (hidden) clear_tabl(1);
      activate(0);
      for (uint16_t k : c.keys) memcon_key(k);
      if (!c.typed.empty()) type(c.typed);
      run(c.key, 0);
      EXPECT_EQ(c.other, names(1));
      if (c.key == KC_F4) {
        EXPECT_EQ("new note", field(tab[1][2].info, 60));
      }
      if (hidden) {
        EXPECT_FALSE(inf[1].flagm & PF_SHOWN);
        dispatch_key(KC_CTRL_F2, 0);
        EXPECT_EQ(c.other, names(1));
      }
      // The right panel's item under its bar is what the catalog holds: F4 on it edits it.
      activate(1);
      inf[1].csp = 1; // a.txt
      keys({K_ENTER, K_ENTER});
      type("edited");
      run(KC_F4, 1);
      EXPECT_EQ("edited", field(rec("\\GAMES", "a", "txt").info, 60));
      EXPECT_EQ(static_cast<size_t>(inf[1].load), live("\\GAMES").size()) << "nothing doubled";
      stop_tavorn(mode);
      started = false;
    }
}

TEST_F(StalePanels, AMoveIsShownByAHiddenPanelOfEitherPart) {
  both_on_games();
  base_at(1, "\\OLD");
  clear_tabl(1);
  activate(0);
  keys({K_ENTER});
  run(KC_F6, 0); // b.txt to \OLD
  EXPECT_EQ(".. a.txt c.txt", names(0));
  EXPECT_EQ(".. b.txt", names(1)); // hidden, yet current
}

TEST_F(StalePanels, ASelectionWhoseRecordsWentIsDeletedAsFarAsItExists) {
  both_on_games();
  select(1, {"a.txt", "c.txt"});
  // The left panel deletes c.txt; the right one still shows it, selected.
  inf[0].csp = 3;
  keys({K_ENTER});
  run(KC_F8, 0);
  EXPECT_EQ(".. a.txt b.txt", names(1));
  // Refilled, the right panel no longer shows c.txt; make it stale again, as a panel that missed
  // the change would be.
  base_at(1, "\\GAMES");
  select(1, {"a.txt", "b.txt"});
  tab[1][2] = tab[1][1]; // a stale table: b.txt's place now shows an item deleted meanwhile
  std::memcpy(tab[1][2].name, "c       ", 8);
  tab[1][2].color = COLOR_SELECTED;
  inf[1].csp = 2; // the bar on it, so that a fall-through would ask about it
  activate(1);
  memcon_snap();
  keys({K_ENTER, K_ENTER}); // the two confirmations
  memcon_snap();
  keys({K_ENTER}); // " Ok " to what had gone
  run(KC_F8, 1);
  std::string said = memcon_snaps().back();
  EXPECT_NE(said.find("1 selected item had gone"), std::string::npos) << said;
  EXPECT_EQ(live("\\GAMES"), (std::vector<std::string>{"..", "b.txt"}));
  EXPECT_EQ(0, memcon_keys_left());
}

// The other panel keeps its selection through the refill, as far as its items are still there:
// F8 there deletes what is left of it, never the item under the bar that nobody selected.
TEST_F(StalePanels, TheOtherPanelsSelectionOutlivesTheRefill) {
  both_on_games();
  select(1, {"a.txt", "c.txt"});
  inf[1].csp = 2; // the right panel's bar on b.txt
  inf[0].csp = 3; // the left one deletes c.txt
  keys({K_ENTER});
  run(KC_F8, 0);
  EXPECT_EQ(".. a.txt b.txt", names(1));
  EXPECT_EQ(1, inf[1].sel);
  EXPECT_EQ(COLOR_SELECTED, tab[1][1].color) << "a.txt";
  EXPECT_EQ(COLOR_PLAIN, tab[1][2].color) << "b.txt";
  activate(1);
  keys({K_ENTER, K_ENTER}); // the two confirmations of a selection's delete
  run(KC_F8, 1);
  EXPECT_EQ(live("\\GAMES"), (std::vector<std::string>{"..", "b.txt"}));
  EXPECT_EQ(0, memcon_keys_left());
}

} // namespace
