// Moving the focus between the panels, hiding and showing them, and choosing a panel's source
// through the drive question, on a small catalog as the program starts with it.
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "drive_ui/panel_source.h"
#include "panel_fixture.h"

namespace {

// BIOS key words: scan code in the high byte, character in the low, so Enter is 1Ch with 0Dh and
// Esc 01h with 1Bh.
constexpr uint16_t KEY_ENTER = 0x1C0D, KEY_ESC = 0x011B;

struct PanelSwitch : PanelFixture {
  void SetUp() override {
    PanelFixture::SetUp();
    // A fatal ASSERT inside open_catalog leaves only that helper; the wrapper stops SetUp too, so
    // init_inf never runs on a catalog that failed to open.
    ASSERT_NO_FATAL_FAILURE(open_catalog({"alpha.txt", "beta.txt", "gamma.txt"}));
    init_inf(1);
  }
  void TearDown() override {
    closef(fcfbd);
    PanelFixture::TearDown();
  }
  // The left panel given the catalog through Alt+F1, the focus staying on the right.
  void open_left() {
    // Queued before the call, because alt_F takes its answer from the scripted keys while it runs.
    memcon_key(KEY_ENTER); // " S " is the first button
    ASSERT_EQ(alt_F(0), 1);
  }
  // Judged by the colour of one title cell on the screen, column 17 or 57, so it checks the
  // drawing apart from PF_ACTIVE.
  bool title_active(int nt) { return memcon_attr(0, inf[nt].xb + 17) == 0x30; }
  bool flag(int nt, unsigned char f) { return inf[nt].flagm & f; }
};

TEST_F(PanelSwitch, AltFGivesTheOtherPanelASourceAndTheFocusStays) {
  open_left();
  EXPECT_TRUE(flag(0, PF_CREATED) && flag(0, PF_SHOWN));
  EXPECT_FALSE(flag(0, PF_ACTIVE));
  EXPECT_EQ(inf[0].load, 3);
  EXPECT_FALSE(title_active(0));
  EXPECT_TRUE(title_active(1));
  // Row 2 is the first item row; 1Bh is a plain item's colour and 30h the bar's.
  EXPECT_EQ(memcon_attr(2, 1), 0x1B) << "no bar on the passive panel";
  EXPECT_EQ(memcon_attr(2, 41), 0x30);
}

TEST_F(PanelSwitch, AltFOnTheActivePanelResetsItToTheRoot) {
  // Moves the panel off the root first, otherwise the blank path checked below would prove
  // nothing.
  path(1, "\\SOME");
  fill_buff(1);
  memcon_key(KEY_ENTER);
  EXPECT_EQ(alt_F(1), 1);
  EXPECT_EQ(std::string(inf[1].path, 79), std::string(79, ' '));
  EXPECT_EQ(inf[1].load, 3);
  EXPECT_TRUE(flag(1, PF_ACTIVE) && title_active(1));
}

TEST_F(PanelSwitch, AltFCancelledKeepsTheFocusWhereItWas) {
  open_left();
  std::string before = memcon_dump();
  memcon_key(KEY_ESC);
  EXPECT_EQ(alt_F(1), 1) << "the active panel itself";
  memcon_key(KEY_ESC);
  EXPECT_EQ(alt_F(0), 1) << "the other panel";
  // One dump taken before both cancels covers the two of them.
  EXPECT_EQ(memcon_dump(), before);
  EXPECT_TRUE(flag(1, PF_ACTIVE));
  EXPECT_FALSE(flag(0, PF_ACTIVE));
}

// tabul returns the number of the panel that has the focus afterwards, the same one when it could
// not move.
TEST_F(PanelSwitch, TabMovesTheFocusOnlyWhenBothAreShown) {
  EXPECT_EQ(tabul(1), 1) << "the left panel was never shown";
  open_left();
  EXPECT_EQ(tabul(1), 0);
  EXPECT_TRUE(title_active(0));
  EXPECT_FALSE(title_active(1));
  EXPECT_EQ(memcon_attr(2, 41), 0x1B);
  EXPECT_EQ(tabul(0), 1);
  EXPECT_EQ(ctrl_F(0), 1);
  std::string before = memcon_dump();
  EXPECT_EQ(tabul(1), 1);
  EXPECT_EQ(memcon_dump(), before) << "Tab changes nothing while a panel is hidden";
}

TEST_F(PanelSwitch, CtrlFHidesAndShowsAndMovesTheFocus) {
  EXPECT_EQ(ctrl_F(0), 1) << "a panel never given a source is not shown";
  EXPECT_EQ(cols(0, 0, 39), std::string(40, ' '));
  open_left();
  EXPECT_EQ(ctrl_F(1), 0) << "hiding the active panel hands the focus over";
  EXPECT_FALSE(flag(1, PF_SHOWN));
  EXPECT_TRUE(title_active(0));
  EXPECT_EQ(cols(5, 40, 79), std::string(40, ' ')) << "the screen under it";
  EXPECT_EQ(ctrl_F(1), 0) << "shown again passive: the left panel is active and shown";
  EXPECT_TRUE(flag(1, PF_SHOWN));
  EXPECT_FALSE(title_active(1));
  // From here the left panel is hidden, then the right, so neither is shown when the left one
  // comes back.
  EXPECT_EQ(ctrl_F(0), 1);
  EXPECT_EQ(ctrl_F(1), 1) << "hiding the only shown panel keeps its number";
  EXPECT_EQ(ctrl_F(0), 0) << "shown while the other is hidden: it takes the focus";
  EXPECT_TRUE(title_active(0));
  EXPECT_EQ(memcon_attr(rows, 1), 0x30);
}

TEST_F(PanelSwitch, CtrlOTwiceRestoresExactlyWhatWasShown) {
  open_left();
  // Takes the bar off the first item, so the dump also shows that its position survives.
  down(1);
  std::string both = memcon_dump();
  EXPECT_EQ(ctrl_O(1), 1);
  // Rows 0 to 22 are the area saved under the panels.
  for (int y = 0; y <= rows - 2; y++) EXPECT_EQ(memcon_row_text(y), std::string(80, ' ')) << y;
  EXPECT_TRUE(flag(0, PF_HIDDEN_BY_O) && flag(1, PF_HIDDEN_BY_O));
  EXPECT_EQ(tabul(1), 1);
  EXPECT_EQ(ctrl_O(1), 1);
  EXPECT_EQ(memcon_dump(), both);
  EXPECT_TRUE(flag(1, PF_ACTIVE));
  EXPECT_FALSE(flag(0, PF_ACTIVE));
  EXPECT_FALSE(flag(0, PF_HIDDEN_BY_O) || flag(1, PF_HIDDEN_BY_O));

  // Only the panels it hid come back: a panel hidden by Ctrl+F stays hidden.
  EXPECT_EQ(tabul(1), 0);
  // Hides the passive right panel, so the focus stays on the left.
  EXPECT_EQ(ctrl_F(1), 0);
  std::string left_only = memcon_dump();
  ctrl_O(0);
  ctrl_O(0);
  EXPECT_EQ(memcon_dump(), left_only);
  EXPECT_FALSE(flag(1, PF_SHOWN));
}

} // namespace
