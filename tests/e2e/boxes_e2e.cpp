// The Boxes window in the real tavorn in an 80 x 25 pseudo-terminal: Ctrl+B as the terminal
// sends it opens the boxes, Enter a box's diskettes, Esc goes back and closes, and F6 renames a
// diskette, the panel then showing the new name.
#include "tests/e2e/e2e_catalog.h"
#include "tests/e2e/vterm_terminal.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TavornBoxes : testing::Test {
  ScratchDir dir;
  // Declared after dir, so it is destroyed first and the terminal is gone before its folder. It
  // stays null until SetUp starts the program.
  std::unique_ptr<VtermTerminal> t;

  void SetUp() override {
#ifdef TAVORN_FBD_BIN
    // The totals awaited below come from these sizes: 2394113 + 1000 + 1000 = 2396113 over all,
    // 2395113 in BOX1. DSK01 occurs in both boxes and counts once for each, giving 3 diskettes.
    ASSERT_EQ("",
              load_catalog_rows(dir, ",doom,exe,file,1993-12-10,10:00:00,2394113,BOX1,DSK01,1,\n"
                                     ",quake,exe,file,1996-06-22,10:00:00,1000,BOX1,DSK02,1,\n"
                                     ",wolf3d,exe,file,1992-05-05,10:00:00,1000,BOX2,DSK01,1,\n"));
    ASSERT_EQ("", start_tavorn_in(dir, &t));
#else
    GTEST_SKIP() << "no catalog tool built";
#endif
  }
};

TEST_F(TavornBoxes, CtrlBOpensTheBoxesAndF6RenamesADiskette) {
  t->send("\x02"); // Ctrl+B
  ASSERT_TRUE(t->wait_for_text(" 2 boxes, 3 diskettes, 3 files, 2396113 bytes "))
      << describe_screen(*t);
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text(" BOX1: 2 diskettes, 2 files, 2395113 bytes "))
      << describe_screen(*t);
  t->send_key("Down");
  t->send_key("F6");
  ASSERT_TRUE(t->wait_for_text("Rename the diskette BOX1 DSK02 to")) << describe_screen(*t);
  // Five deletions, one for each character of DSK02, empty the field before the new name is typed.
  for (int k = 0; k < 5; k++) t->send_key("Del");
  t->send("q1");
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text("1 record changes")) << describe_screen(*t);
  t->send_key("Enter");
  // The name typed as q1 is awaited in capitals, on whichever row it appears.
  ASSERT_TRUE(t->wait_until([&] {
    for (int y = 0; y < 25; y++)
      if (t->row_text(y).find("Q1 ") != std::string::npos) return true;
    return false;
  })) << describe_screen(*t);
  t->send_key("Esc");
  ASSERT_TRUE(t->wait_for_text(" 2 boxes, 3 diskettes")) << describe_screen(*t);
  t->send_key("Esc");
  // Holds only once no row shows the boxes' title, so the window has closed before F10 is sent.
  ASSERT_TRUE(t->wait_until([&] {
    for (int y = 0; y < 25; y++)
      if (t->row_text(y).find(" 2 boxes") != std::string::npos) return false;
    return true;
  })) << describe_screen(*t);
  std::string cmd =
      "cd '" + dir.path + "' && '" TAVORN_FBD_BIN "' dump BASE.FBD | grep -c ',BOX1,Q1,'";
  t->send_key("F10");
  ASSERT_TRUE(t->wait_for_text("Do you wish to quit")) << describe_screen(*t);
  t->send_key("Enter");
  EXPECT_TRUE(t->wait_exit());
  // Runs after the program has exited; grep returns 0 only if at least one dumped row matches.
  EXPECT_EQ(0, std::system((cmd + " >/dev/null").c_str())) << "the record carries the new disk";
}

} // namespace
