// The real tavorn with diskette images: the command line without a terminal, and in a
// pseudo-terminal `tavorn -a IMAGE`, Alt+F1 and A listing the image's root in the left panel
// with a long name on the info line, another image put over the same path seen at the next
// drive choice.
#include "tests/e2e/vterm_terminal.h"
#include "tests/support/fat_images.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Standard output and error of the program run with args, and its exit status, with no
// terminal anywhere.
struct Plain {
  std::string out;
  int status;
};
Plain run_plain(const std::string& args) {
  std::string cmd = std::string(TAVORN_BIN) + " " + args + " </dev/null 2>&1; echo \"=$?\"";
  std::string out = shell_output(cmd);
  size_t eq = out.rfind('=');
  return {out.substr(0, eq), std::atoi(out.c_str() + eq + 1)};
}

TEST(TavornCommandLine, HelpAndVersionAnswerWithoutATerminal) {
  Plain help = run_plain("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: tavorn [-a IMAGE]... [-b IMAGE]... [--help] [--version]\n", 0),
            0u)
      << help.out;
  EXPECT_NE(help.out.find("-a IMAGE"), std::string::npos);
  EXPECT_NE(help.out.find("/dev/fd0"), std::string::npos);
  // The keys come from the program's command table, one line each.
  EXPECT_NE(help.out.find("\n  F10              quit\n"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\n  Alt+F7 Ctrl+F    find items"), std::string::npos) << help.out;
  Plain version = run_plain("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tavorn ", 0), 0u) << version.out;
}

TEST(TavornCommandLine, WrongUseIsAUsageMessageWithStatus2) {
  for (const char* args : {"-x", "--bogus", "-a", "-a a.img -b", "stray", "-a a.img extra"}) {
    Plain r = run_plain(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("usage: tavorn"), std::string::npos) << args << ": " << r.out;
  }
}

// Columns from to to of a row, as UTF-8.
std::string cells_of(const VtermTerminal& t, int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; c++) s += t.cell(row, c).text;
  return s;
}

struct TavornDiskette : testing::Test {
  ScratchDir dir;
  std::string img = dir.file("disk1.img");

  std::unique_ptr<VtermTerminal> start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TAVORN_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    TermOptions opt;
    opt.cwd = dir.path;
    return std::make_unique<VtermTerminal>(argv, opt);
  }
  // Alt+F1, then " A " of " S ", " A ".
  static void choose_left_a(VtermTerminal& t) {
    t.send_key("Alt+F1");
    ASSERT_TRUE(t.wait_for_text("Choose left drive")) << describe_screen(t);
    t.send_key("Right");
    t.send_key("Enter");
  }
};

TEST_F(TavornDiskette, AltF1AndAListTheImagesRootInTheLeftPanel) {
  make_image(img, 1440);
  set_label(img, "BOX1@@DSK1@");
  put_file(img, "README.TXT");
  make_dir(img, "GAMES");
  auto t = start({"-a", img});
  ASSERT_TRUE(t->wait_for_text("10Quit")) << describe_screen(*t);
  choose_left_a(*t);
  ASSERT_TRUE(t->wait_for_text("readme   txt")) << describe_screen(*t);
  t->settle(50);
  EXPECT_EQ(cells_of(*t, 0, 0, 39), "╔════════════╤═══ A:\\ ════╤════════════╗");
  EXPECT_EQ(cells_of(*t, 2, 1, 12), "GAMES       ");
  EXPECT_EQ(cells_of(*t, 3, 1, 12), "readme   txt");
  // The right panel kept the focus; Tab gives it to the DISK table and its key bar.
  t->send_key("Tab");
  EXPECT_TRUE(t->wait_for_text("2Label ")) << describe_screen(*t);
}

TEST_F(TavornDiskette, TheInfoLineShowsALongNameInTheShortNamesPlace) {
  make_image(img, 1440);
  set_label(img, "BOX1@@DSK1@");
  put_file(img, "Letter to Grandma.txt", 20);
  auto t = start({"-a", img});
  ASSERT_TRUE(t->wait_for_text("10Quit")) << describe_screen(*t);
  choose_left_a(*t);
  ASSERT_TRUE(t->wait_for_text("letter~1 txt")) << describe_screen(*t);
  t->send_key("Tab");
  ASSERT_TRUE(t->wait_for_text("Letter to Grandma~")) << describe_screen(*t);
  EXPECT_EQ(cells_of(*t, 21, 0, 39), "║Letter to Grandma~  20  7/06/95  12:34║");
}

TEST_F(TavornDiskette, AnotherImageOverThePathIsSeenAtTheNextChoice) {
  make_image(img, 1440);
  set_label(img, "FIRST");
  put_file(img, "ONE.TXT");
  auto t = start({"-a", img, "-b", dir.file("none.img")});
  ASSERT_TRUE(t->wait_for_text("10Quit")) << describe_screen(*t);
  choose_left_a(*t);
  ASSERT_TRUE(t->wait_for_text("one      txt")) << describe_screen(*t);

  std::string other = dir.file("disk2.img");
  make_image(other, 720);
  set_label(other, "SECOND");
  put_file(other, "TWO.TXT");
  std::filesystem::rename(other, img);
  choose_left_a(*t);
  EXPECT_TRUE(t->wait_for_text("two      txt")) << describe_screen(*t);
  EXPECT_TRUE(t->wait_for_gone("one      txt")) << describe_screen(*t);
}

TEST_F(TavornDiskette, AMissingImageIsADriveWithoutADiskette) {
  auto t = start({"-a", dir.file("missing.img")});
  ASSERT_TRUE(t->wait_for_text("10Quit")) << describe_screen(*t);
  choose_left_a(*t);
  ASSERT_TRUE(t->wait_for_text("Can't read the disk in drive A:")) << describe_screen(*t);
  t->send_key("Esc");
  EXPECT_TRUE(t->wait_for_gone("Can't read the disk")) << describe_screen(*t);
  EXPECT_TRUE(t->running());
}

} // namespace
