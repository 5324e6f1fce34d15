// The real tavorn with a box of diskette images in drive A (-a FOLDER and -a IMAGE given again):
// Ctrl+PgDn and Ctrl+PgUp walk the list, the bottom frame line names the image in the drive
// and its place, each image is read as a drive choice reads it (the label offered to one
// without, the retry prompt for a damaged one), and either end of the list only beeps.
#include "tests/e2e/vterm_terminal.h"
#include "tests/support/fat_images.h"

#include <gtest/gtest.h>

namespace {

std::string cells_of(const VtermTerminal& t, int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; c++) s += t.cell(row, c).text;
  return s;
}

// The left panel's bottom frame line, row 22 of 25.
std::string left_bottom(const VtermTerminal& t) {
  return cells_of(t, 22, 0, 39);
}

struct TavornChanger : testing::Test {
  ScratchDir dir;
  std::string box = dir.file("box1");

  // disk1 labelled, disk2 without a label, disk3 damaged (its boot sector says 0 bytes per
  // sector), disk10 labelled with a directory: in natural order disk1, disk2, disk3, disk10.
  void SetUp() override {
    shell("mkdir " + shq(box));
    make_image(box + "/disk1.img", 1440);
    set_label(box + "/disk1.img", "BOX1@@DSK01");
    put_file(box + "/disk1.img", "ONE.TXT");
    make_image(box + "/disk2.img", 720);
    put_file(box + "/disk2.img", "TWO.TXT");
    make_image(box + "/disk3.img", 1440);
    patch(box + "/disk3.img", BPB_SECTOR_BYTES, {0, 0}); // bytes per sector: 0
    make_image(box + "/disk10.img", 1440);
    set_label(box + "/disk10.img", "BOX1@@DSK10");
    make_dir(box + "/disk10.img", "GAMES");
    put_file(box + "/disk10.img", "GAMES/DOOM.EXE");
    shell("touch " + shq(box + "/notes.txt"));
  }

  // tavorn with the drive arguments, Alt+F1 and A, until `shows` is listed; the left panel is
  // given the focus.
  std::unique_ptr<VtermTerminal> start_on_box(const std::vector<std::string>& drive_args,
                                              const char* shows = "one      txt") {
    std::vector<std::string> argv{TAVORN_BIN};
    argv.insert(argv.end(), drive_args.begin(), drive_args.end());
    TermOptions opt;
    opt.cwd = dir.path;
    auto t = std::make_unique<VtermTerminal>(argv, opt);
    t->keep_output = true;
    EXPECT_TRUE(t->wait_for_text("10Quit")) << describe_screen(*t);
    t->send_key("Alt+F1");
    EXPECT_TRUE(t->wait_for_text("Choose left drive")) << describe_screen(*t);
    t->send_key("Right");
    t->send_key("Enter");
    EXPECT_TRUE(t->wait_for_text(shows)) << describe_screen(*t);
    t->send_key("Tab");
    EXPECT_TRUE(t->wait_for_text("2Label ")) << describe_screen(*t);
    t->settle(50);
    return t;
  }

  // Sends a key and waits for the text it should bring.
  static bool press(VtermTerminal& t, const char* key, const char* text) {
    t.send_key(key);
    return t.wait_for_text(text);
  }

  // Sends a key and says whether the program rang the bell for it.
  static bool beeps(VtermTerminal& t, const char* key) {
    t.output.clear();
    t.send_key(key);
    t.settle(150);
    return t.output.find('\a') != std::string::npos;
  }
};

TEST_F(TavornChanger, CtrlPgDnAndPgUpWalkTheBoxAndBothEndsOnlyBeep) {
  auto t = start_on_box({"-a", box});
  EXPECT_EQ(left_bottom(*t), "╚═══════════ disk1.img 1/4 ════════════╝");
  EXPECT_EQ(pc_attr(t->cell(22, 14)), 0x1B); // the frame's colours
  std::string before = t->screen_text();
  EXPECT_TRUE(beeps(*t, "Ctrl+PgUp"));
  EXPECT_EQ(t->screen_text(), before);

  // disk2 has no label: the offer to create one, as a drive choice makes it.
  ASSERT_TRUE(press(*t, "Ctrl+PgDn", "There is no lable on the diskette")) << describe_screen(*t);
  ASSERT_TRUE(press(*t, "Enter", "Enter the box name")) << describe_screen(*t); // Create
  t->send("BOX1\r");
  ASSERT_TRUE(t->wait_for_text("Enter the name of this diskette")) << describe_screen(*t);
  t->send("DSK02\r");
  ASSERT_TRUE(t->wait_for_text("two      txt")) << describe_screen(*t);
  t->settle(50);
  EXPECT_EQ(left_bottom(*t), "╚═══════════ disk2.img 2/4 ════════════╝");
  EXPECT_EQ(t->screen_text().find("one      txt"), std::string::npos);
  EXPECT_EQ(mlabel_of(box + "/disk2.img"), "BOX1@@DSK02");

  // disk3 cannot be read: the retry prompt; Esc leaves it in the drive, listed empty.
  ASSERT_TRUE(press(*t, "Ctrl+PgDn", "Can't read the disk in drive A:")) << describe_screen(*t);
  t->send_key("Esc");
  ASSERT_TRUE(t->wait_for_gone("Can't read the disk")) << describe_screen(*t);
  t->settle(50);
  EXPECT_EQ(left_bottom(*t), "╚═══════════ disk3.img 3/4 ════════════╝");
  EXPECT_EQ(t->screen_text().find("two      txt"), std::string::npos);

  // On past it to the last, into its directory, and the end of the list beeps.
  ASSERT_TRUE(press(*t, "Ctrl+PgDn", "GAMES")) << describe_screen(*t);
  ASSERT_TRUE(press(*t, "Enter", "doom     exe")) << describe_screen(*t);
  t->settle(50);
  EXPECT_EQ(left_bottom(*t), "╚═══════════ disk10.img 4/4 ═══════════╝");
  before = t->screen_text();
  EXPECT_TRUE(beeps(*t, "Ctrl+PgDn"));
  EXPECT_EQ(t->screen_text(), before);

  // Back: the previous image is read afresh from its root, where the offer is not made again.
  ASSERT_TRUE(press(*t, "Ctrl+PgUp", "Can't read the disk in drive A:")) << describe_screen(*t);
  t->send_key("Esc"); // alone: an Esc run together with the next key would be Alt+ that key
  ASSERT_TRUE(t->wait_for_gone("Can't read the disk")) << describe_screen(*t);
  ASSERT_TRUE(press(*t, "Ctrl+PgUp", "two      txt")) << describe_screen(*t);
  t->settle(50);
  EXPECT_EQ(cells_of(*t, 0, 0, 39), "╔════════════╤═══ A:\\ ════╤════════════╗");
  EXPECT_EQ(t->screen_text().find("There is no lable"), std::string::npos);

  // Alt+F1 and A choose the drive again: the image now in it.
  ASSERT_TRUE(press(*t, "Alt+F1", "Choose left drive")) << describe_screen(*t);
  t->send_key("Right");
  t->send_key("Enter");
  t->settle(100);
  EXPECT_NE(t->screen_text().find("two      txt"), std::string::npos) << describe_screen(*t);
  EXPECT_EQ(left_bottom(*t), "╚═══════════ disk2.img 2/4 ════════════╝");
}

TEST_F(TavornChanger, ImagesGivenOneByOneKeepTheirOrderAndOneImageShowsJustItsName) {
  // Started on disk10, the first given, whose root holds GAMES only.
  auto t = start_on_box({"-a", box + "/disk10.img", "-a", box + "/disk1.img"}, "GAMES");
  EXPECT_EQ(left_bottom(*t), "╚═══════════ disk10.img 1/2 ═══════════╝");
  ASSERT_TRUE(press(*t, "Ctrl+PgDn", "one      txt")) << describe_screen(*t);
  t->settle(50);
  EXPECT_EQ(left_bottom(*t), "╚═══════════ disk1.img 2/2 ════════════╝");

  t.reset(); // one tavorn at a time on the folder's catalog
  std::string long_name = dir.file("a-diskette-image-with-a-long-name-07.img");
  shell("cp " + shq(box + "/disk1.img") + " " + shq(long_name));
  auto one = start_on_box({"-a", long_name});
  EXPECT_EQ(left_bottom(*one), "╚ ...tte-image-with-a-long-name-07.img ╝");
  EXPECT_TRUE(beeps(*one, "Ctrl+PgDn"));
}

TEST(TavornChangerCommandLine, AFolderWithoutImagesIsAnError) {
  ScratchDir dir;
  shell("mkdir " + shq(dir.file("empty")) + " && touch " + shq(dir.file("empty/readme.txt")));
  std::string out = shell_output(std::string(TAVORN_BIN) + " -a " + shq(dir.file("empty")) +
                                 " </dev/null 2>&1; echo \"=$?\"");
  EXPECT_NE(out.find("no diskette images"), std::string::npos) << out;
  EXPECT_NE(out.find("=2"), std::string::npos) << out;
}

// tavorn-fbd add on a terminal: the bar on standard error while it runs, gone from the lines
// it leaves, which are the images' and the summary's.
TEST_F(TavornChanger, AddShowsItsProgressOnATerminalAndLeavesOnlyItsLines) {
#ifndef TAVORN_FBD_BIN
  GTEST_SKIP() << "no catalog tool built";
#else
  TermOptions opt;
  opt.cwd = dir.path;
  VtermTerminal t({TAVORN_FBD_BIN, "add", "BASE.FBD", "S:\\BOX1", box}, opt);
  t.keep_output = true;
  ASSERT_TRUE(t.wait_exit(10000));
  EXPECT_EQ(t.exit_code(), 1); // disk3
  EXPECT_NE(t.output.find("\r[#######.......................] 1/4 disk2.img"), std::string::npos)
      << t.output;
  EXPECT_EQ(t.row_text(0).rfind("disk1.img  BOX1  DSK01  S:\\BOX1\\DSK01  1 item", 0), 0u)
      << describe_screen(t);
  EXPECT_EQ(t.row_text(2).rfind("disk3.img  not catalogued: not a FAT volume", 0), 0u);
  EXPECT_EQ(t.row_text(4).rfind("4 images: 3 catalogued, 1 not catalogued", 0), 0u);
  EXPECT_EQ(t.screen_text().find("[#"), std::string::npos) << describe_screen(t);
#endif
}

} // namespace
