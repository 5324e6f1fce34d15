// The real tavorn cataloguing the sample diskette of the demo (made by tools/make-demo.sh): the
// left panel given drive A, two files selected with Ins, F5, the destination accepted and " All "
// to the note question; the right panel then lists both, with the diskette's box and disk.
#include "tests/e2e/vterm_terminal.h"
#include "tests/support/fat_images.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::string cells_of(const VtermTerminal& t, int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; c++) s += t.cell(row, c).text;
  return s;
}

TEST(TavornCopy, TwoFilesOfTheSampleDisketteAreCataloguedWithItsBoxAndDisk) {
#ifndef TAVORN_FBD_BIN
  GTEST_SKIP() << "no catalog tool built";
#else
  ScratchDir dir;
  std::string build = TAVORN_FBD_BIN;
  build = build.substr(0, build.rfind('/'));
  shell("sh " + shq(std::string(TAVORN_SOURCE_DIR) + "/tools/make-demo.sh") + " " + shq(dir.path) +
        " " + shq(build));
  TermOptions opt;
  opt.cwd = dir.path;
  VtermTerminal t({TAVORN_BIN, "-a", dir.file("disk-a.img")}, opt);
  ASSERT_TRUE(t.wait_for_text("10Quit")) << describe_screen(t);

  t.send_key("Alt+F1");
  ASSERT_TRUE(t.wait_for_text("Choose left drive")) << describe_screen(t);
  t.send_key("Right"); // " A "
  t.send_key("Enter");
  ASSERT_TRUE(t.wait_for_text("readme   txt")) << describe_screen(t);
  // The right panel keeps the focus at start-up: Tab gives it to the diskette's table. Its
  // root: SOUNDS, SRC.OLD, Setup.ini, install.bat, readme.txt.
  t.send_key("Tab");
  ASSERT_TRUE(t.wait_for_text("2Label ")) << describe_screen(t);
  for (const char* k : {"Down", "Down", "Down", "Ins", "Ins", "F5"}) t.send_key(k);
  ASSERT_TRUE(t.wait_for_text("Copy 2 selected items to")) << describe_screen(t);
  t.send_key("Enter");
  ASSERT_TRUE(t.wait_for_text("Do you wish to add info about the item")) << describe_screen(t);
  t.send_key("Right"); // " All "
  t.send_key("Enter");
  // The right panel's item rows list both now.
  auto right_lists = [&](const std::string& item) {
    for (int row = 2; row <= 15; row++)
      if (cells_of(t, row, 41, 78).find(item) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(t.wait_until([&] {
    return right_lists("install  bat") && right_lists("readme   txt");
  })) << describe_screen(t);
  t.settle(100);

  // In the right panel, the last item: readme.txt with box BOX4 and disk DSK01.
  t.send_key("Tab");
  t.send_key("End");
  ASSERT_TRUE(t.wait_until([&] { return t.row_text(17).find("readme.txt") != std::string::npos; }))
      << describe_screen(t);
  t.settle(50);
  EXPECT_EQ(cells_of(t, 19, 46, 51), "BOX4  ");
  EXPECT_EQ(cells_of(t, 19, 61, 65), "DSK01");
  t.send_key("F10");
  t.send_key("Enter");
  ASSERT_TRUE(t.wait_exit()) << describe_screen(t);

  std::string csv =
      shell_output("cd " + shq(dir.path) + " && " + shq(TAVORN_FBD_BIN) + " dump BASE.FBD");
  EXPECT_NE(csv.find(",install,bat,file,1995-03-14,09:30:00,412,BOX4,DSK01,1,"), std::string::npos)
      << csv;
  EXPECT_NE(csv.find(",readme,txt,file,1995-03-14,09:26:52,1811,BOX4,DSK01,1,"), std::string::npos)
      << csv;
#endif
}

} // namespace
