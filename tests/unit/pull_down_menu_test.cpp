// The pull-down menu driven by scripted keys and mouse states on a small catalog: the bar and its
// pads as the screen shows them, moving along them, hot keys that mark without running, the
// mouse's press and release, and the command each item runs through the command table.
#include "app/tavorn.h"
#include "commands/commands.h"
#include "commands/help_file.h"
#include "commands/menus.h"
#include "drive_ui/panel_source.h"
#include "panel_fixture.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"

namespace {

constexpr uint16_t K_ENTER = 0x1C0D, K_ESC = 0x011B, K_SPACE = 0x3920, K_UP = 0x4800,
                   K_DOWN = 0x5000, K_LEFT = 0x4B00, K_RIGHT = 0x4D00;

// n cells of row y of a screen dump, from column x, as UTF-8.
std::string dump_cells(const std::string& dump, int y, int x, int n) {
  std::string row = dump_text_row(dump, y), out;
  const auto* p = reinterpret_cast<const unsigned char*>(row.data());
  size_t left = row.size();
  for (int col = 0; left && col < x + n; col++) {
    char32_t u;
    long len = utf8_decode(p, left, &u);
    if (len <= 0) break;
    if (col >= x) out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
    p += len, left -= static_cast<size_t>(len);
  }
  return out;
}

std::string dump_attrs(const std::string& dump, int y, int x, int n) {
  return dump_attr_row(dump, y).substr(static_cast<size_t>(x), static_cast<size_t>(n));
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

struct PullDown : PanelFixture {
  void SetUp() override {
    PanelFixture::SetUp();
    inmouse_reset();
    ASSERT_NO_FATAL_FAILURE(open_catalog({"alpha.txt", "beta.txt", "gamma.doc"}));
    init_inf(1);
    installed_help = dir.file("no-such-help");
  }
  void TearDown() override {
    closef(fcfbd);
    PanelFixture::TearDown();
  }
  void keys(std::initializer_list<uint16_t> ks) {
    for (uint16_t k : ks) memcon_key(k);
  }
  // The screen while the menu waits after the keys; then Esc closes it.
  std::string screen_after(std::initializer_list<uint16_t> ks) {
    keys(ks);
    memcon_snap();
    memcon_key(K_ESC);
    EXPECT_EQ(pull_down(), nullptr);
    EXPECT_EQ(memcon_keys_left(), 0);
    return memcon_snaps().back();
  }
  // The command the keys choose.
  const COMMAND* choice_of(std::initializer_list<uint16_t> ks) {
    keys(ks);
    const COMMAND* c = pull_down();
    EXPECT_EQ(memcon_keys_left(), 0);
    return c;
  }
  // The left panel given the catalog and the focus.
  void show_left_active() {
    memcon_key(K_ENTER); // " S " in the drive question
    ASSERT_EQ(alt_F(0), 1);
    ASSERT_EQ(tabul(1), 0);
  }
};

TEST_F(PullDown, F9ThenEnterOpensTheLeftPadAndEnterAgainHidesBothPanels) {
  memcon_snap();
  keys({K_ENTER});
  memcon_snap();
  keys({K_ENTER});
  EXPECT_EQ(key_f9(1), 1);
  ASSERT_EQ(memcon_snaps().size(), 2u);
  expect_golden_text("menu-bar-closed", memcon_snaps()[0]);
  expect_golden_text("menu-left-pad-open", memcon_snaps()[1]);
  // Panel ran on the screen put back: both panels hidden, nothing of the menu left.
  EXPECT_EQ(inf[1].flagm & (PF_SHOWN | PF_HIDDEN_BY_O), PF_HIDDEN_BY_O);
  for (int y = 0; y < 16; y++) EXPECT_EQ(memcon_row_text(y), std::string(80, ' ')) << y;
}

// Each pad lists its items in one column from row 2 under its bar item, the first one current,
// each followed by one cell of its colour, every character equal to its hot key in yellow.
TEST_F(PullDown, EachPadShowsItsItemsAsListed) {
  struct Pad {
    int rights, x;
    std::vector<std::pair<std::string, char>> items;
  };
  const Pad pads[] = {
      {0, 5, {{"  Panel      ", 'P'}, {"  On/Off     ", 'O'}, {"  Driver...  ", 'D'}}},
      {1,
       14,
       {{"  Help           F1 ", 'H'},
        {"  Label          F2 ", 'L'},
        {"  InpItm         F3 ", 'I'},
        {"  EdtItm         F4 ", 'E'},
        {"  Copy           F5 ", 'C'},
        {"  Ren/Mov        F6 ", 'R'},
        {"  MkPart         F7 ", 'M'},
        {"  Delete         F8 ", 'D'}}},
      {2, 24, {{"  Select     ", 'S'}, {"  uNselect   ", 'N'}}},
      {3,
       37,
       {{"  Next image  Ctrl+PgDn ", 'N'},
        {"  pRev image  Ctrl+PgUp ", 'R'},
        {"  fInd           Alt+F7 ", 'I'},
        {"  boXes          Ctrl+B ", 'X'}}},
      {4, 49, {{"  Panel      ", 'P'}, {"  On/Off     ", 'O'}, {"  Driver...  ", 'D'}}},
  };
  for (const Pad& pad : pads) {
    SCOPED_TRACE(pad.items[0].first);
    for (int i = 0; i < pad.rights; i++) memcon_key(K_RIGHT);
    std::string shown = screen_after({K_ENTER});
    int len = static_cast<int>(pad.items[0].first.size());
    EXPECT_EQ(dump_cells(shown, 1, pad.x - 1, len + 3), "┌" + repeat("─", len + 1) + "┐");
    for (size_t i = 0; i < pad.items.size(); i++) {
      int y = 2 + static_cast<int>(i);
      const auto& [text, hot] = pad.items[i];
      EXPECT_EQ(dump_cells(shown, y, pad.x - 1, len + 3), "│" + text + " │");
      std::string want;
      for (char c : text) want += c == hot ? (i == 0 ? "Y" : "C") : (i == 0 ? "H" : "h");
      want += i == 0 ? "H" : "h";
      EXPECT_EQ(dump_attrs(shown, y, pad.x, len + 1), want) << text;
    }
    int below = 2 + static_cast<int>(pad.items.size());
    EXPECT_EQ(dump_cells(shown, below, pad.x - 1, len + 3), "└" + repeat("─", len + 1) + "┘");
  }
}

TEST_F(PullDown, ItemsRunTheCommandsOfTheirKeys) {
  // Right, Enter, Down four times, Enter: Copy, the row of F5.
  EXPECT_EQ(choice_of({K_RIGHT, K_ENTER, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER}),
            command_for_key(KC_F1 + 4));
  EXPECT_EQ(choice_of({K_RIGHT, K_RIGHT, K_ENTER, K_DOWN, K_ENTER}), command_for_key(KC_MINUS));
  EXPECT_EQ(choice_of({K_LEFT, K_ENTER, K_DOWN, K_DOWN, K_ENTER}), command_for_key(KC_ALT_F2));
  // Space goes along the bar as Right does.
  EXPECT_EQ(choice_of({K_SPACE, K_ENTER, K_UP, K_ENTER}), command_for_key(KC_F1 + 7));
}

// Right, Enter, Down four times, Enter: Copy runs as F5 does, here from the catalog's root into
// the part shown on the right.
TEST_F(PullDown, TheFilesPadsFifthItemCopies) {
  clear_buff(&outbuff, lbuff);
  outbuff.drive = 'S';
  put_field(outbuff.name, 8, "GAMES");
  outbuff.attr = ATTR_PART;
  ASSERT_EQ(insert(fcfbd, &inbuff, &outbuff, lbuff), 1);
  put_field(outbuff.path, 79, "\\GAMES");
  put_field(outbuff.name, 8, "..");
  ASSERT_EQ(insert(fcfbd, &inbuff, &outbuff, lbuff), 1);
  inf[1].load = 0;
  fill_buff(1);
  show_tabl(1);
  enter(1);           // the right panel in \GAMES
  show_left_active(); // the left panel at the root, the bar on GAMES
  down(0);            // on alpha.txt
  keys({K_RIGHT, K_ENTER, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_ENTER, K_ENTER});
  EXPECT_EQ(key_f9(0), 0);
  EXPECT_EQ(memcon_keys_left(), 0);
  EXPECT_EQ(inf[1].load, 2) << "\"..\" and alpha.txt";
  EXPECT_EQ(std::string(tab[1][1].name, 8), "alpha   ");
  put_field(outbuff.path, 79, "\\GAMES");
  put_field(outbuff.name, 8, "alpha");
  put_field(outbuff.ext, 3, "txt");
  EXPECT_EQ(find(fcfbd, &inbuff, &outbuff, lbuff), 1) << "the record is in the catalog";
}

TEST_F(PullDown, AHotKeyMarksItsItemWithoutRunningIt) {
  std::string shown = screen_after({K_RIGHT, K_ENTER, 'c'});
  expect_golden_text("menu-files-pad-copy-marked", shown);
  // The mark is made with the pad closed too, and Enter then opens the pad before running.
  EXPECT_EQ(choice_of({K_RIGHT, 'c', K_ENTER, K_ENTER}), command_for_key(KC_F1 + 4));
  EXPECT_EQ(choice_of({K_RIGHT, K_ENTER, 'R', K_ENTER}), command_for_key(KC_F1 + 5));
  // A character no item has changes nothing.
  EXPECT_EQ(choice_of({K_RIGHT, K_ENTER, 'x', K_ENTER}), command_for_key(KC_F1));
}

TEST_F(PullDown, LeftFromLeftShowsTheRightPadWithNothingOfTheLeftPadLeft) {
  std::string before = memcon_dump();
  expect_golden_text("menu-right-pad-after-left", screen_after({K_ENTER, K_LEFT}));
  // Space from Right goes round to Left: its pad, and the right half as it was under the menu.
  std::string shown = screen_after({K_LEFT, K_ENTER, K_SPACE});
  EXPECT_EQ(dump_cells(shown, 2, 5, 13), "  Panel      ");
  for (int y = 1; y <= 15; y++) {
    EXPECT_EQ(dump_cells(shown, y, 40, 40), dump_cells(before, y, 40, 40)) << y;
    EXPECT_EQ(dump_attrs(shown, y, 40, 40), dump_attrs(before, y, 40, 40)) << y;
  }
}

TEST_F(PullDown, UpOnTheFirstItemMarksTheLastAndDownOnTheLastTheFirst) {
  std::string shown = screen_after({K_ENTER, K_UP});
  EXPECT_EQ(dump_attrs(shown, 2, 5, 14), "hhChhhhhhhhhhh"); // "  Panel      " no longer current
  EXPECT_EQ(dump_attrs(shown, 4, 5, 14), "HHYHHHHHHHHHHH"); // "  Driver...  "
  // Marked with the pad closed, the change shows when it opens.
  EXPECT_EQ(choice_of({K_UP, K_DOWN, K_DOWN, K_ENTER, K_ENTER}), command_for_key(KC_CTRL_F1));
}

// The wheel moves an open pad's mark one item a notch; with no pad open it does nothing.
TEST_F(PullDown, TheWheelMovesAnOpenPadsMark) {
  memcon_wheel(3, 10, 10); // read on the first pass, before any pad is open
  memcon_mouse(0, 10, 10);
  memcon_wheel(4, 10, 10); // the Files pad is open by then: Help, Label, ... Copy
  EXPECT_EQ(choice_of({K_RIGHT, K_ENTER, 'x', K_ENTER}), command_for_key(KC_F1 + 4));
}

TEST_F(PullDown, EscClosesTheMenuRunningNothingAndPutsTheScreenBack) {
  std::string before = memcon_dump();
  EXPECT_EQ(choice_of({K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER, K_ESC}), nullptr);
  EXPECT_EQ(memcon_dump(), before);
  EXPECT_EQ(choice_of({K_ENTER, K_DOWN, K_ESC}), nullptr);
  EXPECT_EQ(memcon_dump(), before);
}

// The Options pad's rows are the command table's: each runs the command of its key.
TEST_F(PullDown, TheOptionsPadRunsEachOfItsRows) {
  const uint16_t to_options[] = {K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER};
  struct Case {
    std::initializer_list<uint16_t> then;
    int key;
  } cases[] = {{{K_ENTER}, KC_CTRL_PGDN},
               {{K_DOWN, K_ENTER}, KC_CTRL_PGUP},
               {{'i', K_ENTER}, KC_ALT_F7},
               {{'x', K_ENTER}, KC_CTRL_B},
               {{K_UP, K_ENTER}, KC_CTRL_B}};
  for (const Case& c : cases) {
    for (uint16_t k : to_options) memcon_key(k);
    EXPECT_EQ(choice_of(c.then), command_for_key(c.key)) << c.key;
  }
  // Run from the menu, fInd opens the Find window, as Alt+F7 does.
  for (uint16_t k : to_options) memcon_key(k);
  keys({'I', K_ENTER});
  memcon_snap();
  keys({K_ESC});
  EXPECT_EQ(key_f9(1), 1);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  EXPECT_NE(memcon_snaps()[0].find(" Find "), std::string::npos) << memcon_snaps()[0];
}

// Help in the Files pad runs the help viewer, as F1 does: here with no help file, warning 8.
TEST_F(PullDown, HelpInTheFilesPadRunsTheHelpViewer) {
  keys({K_RIGHT, K_ENTER, K_ENTER});
  memcon_snap();
  keys({K_ENTER});
  EXPECT_EQ(key_f9(1), 1);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  EXPECT_NE(memcon_snaps()[0].find("Sorry there is no TAVORN.HLP"), std::string::npos);
  EXPECT_EQ(dump_cells(memcon_snaps()[0], 0, 41, 20), dump_cells(memcon_dump(), 0, 41, 20))
      << "the menu was put back before the command ran";
}

TEST_F(PullDown, OnOffOfTheActiveLeftPanelLeavesTheRightPanelActive) {
  show_left_active();
  keys({K_ENTER, K_DOWN, K_ENTER});
  EXPECT_EQ(key_f9(0), 1);
  EXPECT_FALSE(inf[0].flagm & PF_SHOWN);
  EXPECT_TRUE(inf[1].flagm & PF_ACTIVE);
  // Driver... of the right pad asks the right panel's source and keeps the focus there.
  keys({K_LEFT, K_ENTER, K_DOWN, K_DOWN, K_ENTER, K_ENTER});
  EXPECT_EQ(key_f9(1), 1);
  EXPECT_TRUE(inf[1].flagm & PF_ACTIVE);
  EXPECT_EQ(memcon_keys_left(), 0);
}

// The mouse: a press moves the bar, the release opens the bar item or runs the pad item under
// the pointer, and a release over neither closes the menu.
TEST_F(PullDown, PressAndReleaseOnABarItemOpensItsPadAndOnAPadItemRunsIt) {
  memcon_mouse(1, 0, 16); // on "  Files  "
  memcon_mouse(0, 0, 16);
  memcon_mouse(1, 5, 20); // on "  EdtItm         F4 "
  memcon_mouse(0, 5, 20);
  EXPECT_EQ(pull_down(), command_for_key(KC_F1 + 3));
  // The right button works as the left one; a release one column past the text still counts.
  memcon_mouse(2, 0, 5);
  memcon_mouse(0, 0, 5);
  memcon_mouse(2, 2, 5 + 13);
  memcon_mouse(0, 2, 5 + 13);
  EXPECT_EQ(key_f9(1), 1);
  EXPECT_TRUE(inf[1].flagm & PF_HIDDEN_BY_O) << "Panel ran";
}

// A click whose press and release come in one read: the main loop takes the press on the top
// row for F9, and the menu takes the release as the end of that click, as it does a slower one.
TEST_F(PullDown, AClickOnTheBarInOneReadOpensThePad) {
  memcon_mouse(1, 0, 16); // "  Files  "
  memcon_mouse(0, 0, 16);
  memcon_mouse(1, 5, 20); // "  EdtItm         F4 ", pressed and let go in one read as well
  memcon_mouse(0, 5, 20);
  int y, x, working = 1;
  ASSERT_EQ(1, inmouse(&y, &x, &working)); // the main loop's read of the press
  EXPECT_EQ(pull_down(), command_for_key(KC_F1 + 3));
}

// Left past the first bar item with the pad open, in the same poll as a button held off the
// bar: the bar comes round before the mouse is looked at (else the pad table is read at -1).
TEST_F(PullDown, LeftPastTheFirstItemWhileAButtonIsHeldComesRound) {
  memcon_mouse(1, 12, 60); // held below the pad
  keys({K_ENTER, K_LEFT, K_ESC});
  EXPECT_EQ(pull_down(), nullptr);
  memcon_mouse(0, 12, 60);
}

TEST_F(PullDown, AReleaseOverNothingClosesTheMenu) {
  std::string before = memcon_dump();
  memcon_mouse(1, 0, 16);
  memcon_mouse(0, 12, 60);
  EXPECT_EQ(pull_down(), nullptr);
  EXPECT_EQ(memcon_dump(), before);
  // A press on the bar, dragged down onto a pad item that is not open, closes it too.
  memcon_mouse(1, 0, 16);
  memcon_mouse(1, 4, 20);
  memcon_mouse(0, 4, 20);
  EXPECT_EQ(pull_down(), nullptr);
  // With the pad open, a press that moves along it marks, the release elsewhere runs nothing.
  memcon_mouse(1, 0, 16);
  memcon_mouse(0, 0, 16);
  memcon_mouse(1, 6, 20);
  memcon_mouse(0, 12, 60);
  EXPECT_EQ(pull_down(), nullptr);
}

TEST_F(PullDown, AKeyThatClosesTheMenuWinsOverTheMouseOfTheSamePoll) {
  memcon_mouse(1, 0, 16);
  keys({K_ESC});
  EXPECT_EQ(pull_down(), nullptr);
}

// The chooser over items placed anywhere, as the help viewer uses it.
struct Chooser : PanelFixture {
  const MENU list[3] = {
      {"[ One ]", 'O', 10, 10}, {"[ Two ]", 'T', 10, 20}, {"[ Six ]", 'S', 10, 30}};
  const int colors[4] = {0x30, 0x0F, 0x30, 0x0E};
  void SetUp() override {
    PanelFixture::SetUp();
    inmouse_reset();
  }
  int choose(std::initializer_list<uint16_t> ks, int chc = 0) {
    for (uint16_t k : ks) memcon_key(k);
    int got = barorpad_menu(list, 3, colors, chc);
    EXPECT_EQ(memcon_keys_left(), 0);
    return got;
  }
};

TEST_F(Chooser, KeysMoveRoundAndACancelComesBackAsTheLastItem) {
  EXPECT_EQ(choose({K_ESC}), 2);
  EXPECT_EQ(choose({K_RIGHT, K_ENTER}, 2), 0);
  EXPECT_EQ(choose({K_DOWN, K_ENTER}, 2), 0);
  EXPECT_EQ(choose({K_UP, K_ENTER}), 2);
  EXPECT_EQ(choose({K_LEFT, K_LEFT, K_ENTER}), 1);
  EXPECT_EQ(choose({K_SPACE, K_ENTER}), 1);
  EXPECT_EQ(choose({'t'}), 1) << "a hot key chooses at once";
  EXPECT_EQ(choose({'S'}), 2);
}

TEST_F(Chooser, TheCurrentItemInItsColourAndHotKeysInTheirs) {
  memcon_snap();
  choose({K_RIGHT, K_ENTER});
  const std::string& shown = memcon_snaps()[0];
  // (attri OR 0Eh) AND FEh: the current item's hot key 0Eh, the others' 3Eh.
  EXPECT_EQ(dump_attrs(shown, 10, 10, 7), "HHYHHHH");
  EXPECT_EQ(dump_attrs(shown, 10, 20, 7), "ccCcccc");
  EXPECT_EQ(dump_cells(shown, 10, 20, 7), "[ Two ]");
}

TEST_F(Chooser, APressOnAnItemChoosesItAndAReleaseElsewhereCancels) {
  memcon_mouse(1, 10, 21);
  EXPECT_EQ(choose({}), 1) << "held still: chosen at the next poll";
  memcon_mouse(2, 10, 37); // one past "[ Six ]"
  memcon_mouse(0, 10, 37);
  EXPECT_EQ(choose({}), 2);
  memcon_mouse(1, 10, 21);
  memcon_mouse(1, 15, 21);
  memcon_mouse(0, 15, 21);
  EXPECT_EQ(choose({}), 2) << "released off the current item: cancel";
}

} // namespace
