// The README's first minute on the real program with the demo's catalog and images, key for
// key as the README names them: the first diskette catalogued in five steps, then a file found
// with Alt+F7 and gone to. A key the README names that does nothing fails here.
#include "tests/e2e/vterm_terminal.h"
#include "tests/support/fat_images.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct Walkthrough : testing::Test {
  ScratchDir dir;
  std::string demo = dir.file("demo");
  std::unique_ptr<VtermTerminal> t;

  void SetUp() override {
#ifdef TAVORN_FBD_BIN
    shell("sh " + shq(std::string(TAVORN_SOURCE_DIR) + "/tools/make-demo.sh") + " " + shq(demo) +
          " " + shq(TAVORN_BUILD_DIR) + " >/dev/null");
    TermOptions opt;
    opt.cwd = demo;
    // As make run starts it.
    t = std::make_unique<VtermTerminal>(
        std::vector<std::string>{TAVORN_BIN, "-a", "disk-a.img", "-b", "disk-b.img"}, opt);
    ASSERT_TRUE(t->wait_for_text("10Quit")) << describe_screen(*t);
#else
    GTEST_SKIP() << "no catalog tool built";
#endif
  }
  std::string left(int row) const {
    return t->row_text(row).substr(0, 40 * 3);
  }
  bool panel_lists(int from_col, const std::string& item) const {
    for (int r = 2; r < 17; r++) {
      std::string s;
      for (int c = from_col; c < from_col + 40; c++) s += t->cell(r, c).text;
      if (s.find(item) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(Walkthrough, TheReadmesFirstMinute) {
  EXPECT_NE(t->row_text(0).find(" S:\\ "), std::string::npos) << describe_screen(*t);

  // 1. Alt+F1, then A: the left panel lists the diskette; the catalog keeps the focus.
  t->send_key("Alt+F1");
  ASSERT_TRUE(t->wait_for_text("Choose left drive")) << describe_screen(*t);
  t->send("a");
  ASSERT_TRUE(t->wait_for_text("disk-a.img")) << describe_screen(*t);
  ASSERT_TRUE(t->wait_until([&] { return panel_lists(0, "readme   txt"); })) << describe_screen(*t);
  EXPECT_NE(t->row_text(0).find(" A:\\ "), std::string::npos);
  EXPECT_NE(t->row_text(24).find("3InpItm"), std::string::npos) << "the catalog is active";

  // 2. Tab: the diskette's panel is active (its key bar offers Label).
  t->send_key("Tab");
  ASSERT_TRUE(t->wait_for_text("2Label")) << describe_screen(*t);

  // 3. + and Enter: *.* selects the three files of the root.
  t->send("+");
  ASSERT_TRUE(t->wait_for_text("Select the items")) << describe_screen(*t);
  EXPECT_NE(t->screen_text().find("*.*"), std::string::npos);
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text("You have selected 3 items.")) << describe_screen(*t);

  // 4. F5 and Enter: into the part the other panel shows.
  t->send_key("F5");
  ASSERT_TRUE(t->wait_for_text("Copy 3 selected items to")) << describe_screen(*t);
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text("Do you wish to add info about the item")) << describe_screen(*t);

  // 5. Right and Enter: " All ". The right panel lists the three files.
  t->send_key("Right");
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_until([&] {
    return panel_lists(40, "install  bat") && panel_lists(40, "readme   txt") &&
           panel_lists(40, "Setup");
  })) << describe_screen(*t);

  // Alt+F7, Tab, box4, Enter: the three items found.
  t->send_key("Alt+F7");
  ASSERT_TRUE(t->wait_for_text("Name mask")) << describe_screen(*t);
  t->send_key("Tab");
  t->send("box4");
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text(" 3 items found ")) << describe_screen(*t);
  EXPECT_NE(t->screen_text().find("S:\\readme.txt"), std::string::npos) << describe_screen(*t);

  // Down, Down, Enter: to readme.txt, its box and disk on the info line.
  t->send_key("Down");
  t->send_key("Down");
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_gone(" 3 items found ")) << describe_screen(*t);
  ASSERT_TRUE(t->wait_until([&] { return left(17).find("readme.txt") != std::string::npos; }))
      << describe_screen(*t);
  EXPECT_NE(t->row_text(0).find(" S:\\ "), std::string::npos);
  EXPECT_NE(left(19).find("Box BOX4      Disk DSK01"), std::string::npos) << describe_screen(*t);

  // F10, Enter.
  t->send_key("F10");
  ASSERT_TRUE(t->wait_for_text("Do you wish to quit")) << describe_screen(*t);
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_exit());
  std::string found =
      shell_output("cd " + shq(demo) + " && " + TAVORN_FBD_BIN + " find BASE.FBD '*.*' box4");
  EXPECT_NE(found.find(",readme,txt,file,1995-03-14,09:26:52,1811,BOX4,DSK01,1,"),
            std::string::npos)
      << found;
}

} // namespace
