// The help viewer on small help files made here, scrambled as the help file is, and the help
// file the build makes from the help text, read back through readch and held to the viewer's
// limits.
#include "commands/command_table.h"
#include "commands/commands.h"
#include "commands/help_file.h"
#include "panel_fixture.h"
#include "screen/mouse.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint16_t K_ENTER = 0x1C0D, K_ESC = 0x011B, K_LEFT = 0x4B00, K_RIGHT = 0x4D00,
                   K_HOME = 0x4700, K_END = 0x4F00, K_PGUP = 0x4900, K_PGDN = 0x5100;

// A help file of these pages, each a list of lines, with a preamble and FF page ends; every
// byte stored as the text's byte plus the scrambling constant.
std::string help_bytes(const std::vector<std::vector<std::string>>& pages) {
  std::string text = "made by the test\r\n";
  for (size_t n = 0; n < pages.size(); n++) {
    text += static_cast<char>(n + 1);
    for (const std::string& line : pages[n]) text += line + "\r\n";
    text += '\f';
  }
  for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) + HELP_SCRAMBLE);
  return text;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct HelpViewer : PanelFixture {
  void SetUp() override {
    PanelFixture::SetUp();
    inmouse_reset();
    installed_help = dir.file("installed/tavorn.hlp"); // nothing there unless a test puts it
  }
  void pages(const std::vector<std::vector<std::string>>& p) {
    write_bytes("tavorn.hlp", help_bytes(p));
  }
  // Runs the viewer on the keys, with a look at the screen before each of them.
  std::vector<std::string> run(std::initializer_list<uint16_t> ks) {
    size_t from = memcon_snaps().size();
    for (uint16_t k : ks) {
      memcon_snap();
      memcon_key(k);
    }
    key_f1();
    EXPECT_EQ(memcon_keys_left(), 0);
    return {memcon_snaps().begin() + static_cast<long>(from), memcon_snaps().end()};
  }
  // The text row i of the window in a screen dump (50 cells from column 15), blanks cut.
  static std::string line(const std::string& dump, int i) {
    std::string row = dump_text_row(dump, 3 + i);
    size_t at = 0;
    for (int col = 0; col < 15; col++) at += (row[at] & 0x80) ? 3 : 1; // frame cells are 3 bytes
    std::string s = row.substr(at, 50);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

const std::vector<std::vector<std::string>> three = {{"page one"}, {"page two"}, {"page three"}};

TEST_F(HelpViewer, NextGoesThroughThePagesAndRoundToTheFirst) {
  pages(three);
  auto shots = run({K_ENTER, K_ENTER, K_ENTER, K_ESC});
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(line(shots[0], 0), "page one");
  EXPECT_EQ(line(shots[1], 0), "page two");
  EXPECT_EQ(line(shots[2], 0), "page three");
  EXPECT_EQ(line(shots[3], 0), "page one");
}

TEST_F(HelpViewer, PreviousStopsAtThePageOne) {
  pages(three);
  // Previous on page 1; Next twice (Left brings the bar back to it); Previous on page 3.
  auto shots = run({K_RIGHT, K_ENTER, K_LEFT, K_ENTER, K_ENTER, K_RIGHT, K_ENTER, K_ESC});
  ASSERT_EQ(shots.size(), 8u);
  EXPECT_EQ(line(shots[2], 0), "page one");
  EXPECT_EQ(line(shots[4], 0), "page two");
  EXPECT_EQ(line(shots[5], 0), "page three");
  EXPECT_EQ(line(shots[7], 0), "page two");
}

TEST_F(HelpViewer, PageKeysTurnThePagesAndKeepTheButton) {
  pages({{"page one"}, {"page two"}, {"page three"}, {"page four"}});
  // End, PgUp, PgUp, Home, PgUp (stays on 1), PgDn, End, PgDn (round to 1); Previous was current
  // all along, so Enter then goes back from page 1 to page 1.
  auto shots =
      run({K_RIGHT, K_END, K_PGUP, K_PGUP, K_HOME, K_PGUP, K_PGDN, K_END, K_PGDN, K_ENTER, K_ESC});
  const char* want[] = {"page one", "page one", "page four", "page three", "page two", "page one",
                        "page one", "page two", "page four", "page one",   "page one"};
  ASSERT_EQ(shots.size(), std::size(want));
  for (size_t i = 0; i < shots.size(); i++) EXPECT_EQ(line(shots[i], 0), want[i]) << i;
  EXPECT_EQ(dump_attr_row(shots.back(), 21).substr(33, 12), "HYHHHHHHHHYH") << "[ Previous ]";
}

// End finds the last page however many there are, up to the nine a help file may hold: the
// marker a tenth page would have is the LF that ends every line.
TEST_F(HelpViewer, EndShowsTheLastPageOfAFullHelpFile) {
  for (int count : {1, 4, 8, 9}) {
    std::vector<std::vector<std::string>> p;
    for (int n = 1; n <= count; n++) p.push_back({"page " + std::to_string(n)});
    pages(p);
    auto shots = run({K_END, K_PGUP, K_ESC});
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(line(shots[1], 0), "page " + std::to_string(count)) << count << " pages";
    EXPECT_EQ(line(shots[2], 0), "page " + std::to_string(std::max(count - 1, 1)))
        << count << " pages";
  }
}

TEST_F(HelpViewer, AHiddenLineTakesNoRowAndAnEmptyLineIsABlankRow) {
  pages({{"first", "-a note for the editors", "second", "", "third"}});
  auto shots = run({K_ESC});
  expect_golden_text("help-viewer-page", shots[0]);
  EXPECT_EQ(line(shots[0], 1), "second");
  EXPECT_EQ(line(shots[0], 2), "");
  EXPECT_EQ(line(shots[0], 3), "third");
}

TEST_F(HelpViewer, EscClosesTheViewerAndLeavesTheScreenAsItWas) {
  pages(three);
  fill_with_pattern();
  std::string before = memcon_dump();
  run({K_ENTER, K_ESC});
  EXPECT_EQ(memcon_dump(), before);
  run({K_RIGHT, K_RIGHT, K_ENTER}); // "[ Cancel ]"
  EXPECT_EQ(memcon_dump(), before);
}

TEST_F(HelpViewer, EveryCallStartsOnPageOneWithNextCurrent) {
  pages(three);
  run({K_ENTER, K_RIGHT, K_RIGHT, K_ENTER}); // left on page 2 with "[ Cancel ]"
  auto shots = run({K_ESC});
  EXPECT_EQ(line(shots[0], 0), "page one");
  // The buttons' hot key is a blank, so their blanks take the hot-key colour, unseen.
  EXPECT_EQ(dump_attr_row(shots[0], 21).substr(19, 8), "HYHHHHYH") << "[ Next ] current";
  EXPECT_EQ(dump_attr_row(shots[0], 21).substr(50, 10), "cCccccccCc");
}

TEST_F(HelpViewer, TheLastButtonChosenStaysCurrentWithinACall) {
  pages(three);
  auto shots = run({K_RIGHT, K_ENTER, K_ESC});
  EXPECT_EQ(dump_attr_row(shots[2], 21).substr(33, 12), "HYHHHHHHHHYH") << "[ Previous ]";
}

TEST_F(HelpViewer, RowsAreClearedBeforeEachPageAndLongLinesAndPagesCut) {
  std::vector<std::string> long_page;
  for (int i = 1; i <= 20; i++)
    long_page.push_back("line " + std::to_string(i) + std::string(60, '='));
  pages({long_page, {"short"}});
  auto shots = run({K_ENTER, K_ESC});
  EXPECT_EQ(line(shots[0], 0), "line 1" + std::string(44, '='));
  EXPECT_EQ(line(shots[0], 16), "line 17" + std::string(43, '='));
  EXPECT_EQ(dump_text_row(shots[0], 20).substr(0, 12 + 3), std::string(12, ' ') + "╟")
      << "the 18th line did not reach the divider";
  EXPECT_EQ(line(shots[1], 0), "short") << "reading went on past the lines cut";
  for (int i = 1; i < 17; i++) EXPECT_EQ(line(shots[1], i), "") << i;
}

TEST_F(HelpViewer, WithoutAHelpFileWarning8AndNothingElse) {
  fill_with_pattern();
  std::string before = memcon_dump();
  auto shots = run({K_ENTER});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].find("Sorry there is no TAVORN.HLP"), std::string::npos);
  EXPECT_NE(shots[0].find("in the current directory."), std::string::npos);
  EXPECT_EQ(memcon_dump(), before);
  std::filesystem::create_directory("tavorn.hlp"); // a folder of that name is no help file
  shots = run({K_ENTER});
  EXPECT_NE(shots[0].find("Sorry there is no TAVORN.HLP"), std::string::npos);
}

TEST_F(HelpViewer, WithoutOneInTheCurrentDirectoryTheInstalledCopyIsRead) {
  std::filesystem::create_directory("installed");
  write_bytes(installed_help, help_bytes({{"installed help"}}));
  auto shots = run({K_ESC});
  EXPECT_EQ(line(shots[0], 0), "installed help");
  pages({{"local help"}}); // the current directory's comes first
  shots = run({K_ESC});
  EXPECT_EQ(line(shots[0], 0), "local help");
}

// A help file copied from a DOS diskette as TAVORN.HLP is found as BASE.FBD is in another case.
TEST_F(HelpViewer, AHelpFileInAnotherCaseIsRead) {
  std::filesystem::create_directory("installed");
  write_bytes(installed_help, help_bytes({{"installed help"}}));
  write_bytes("TAVORN.HLP", help_bytes({{"upper-case help"}}));
  auto shots = run({K_ESC});
  EXPECT_EQ(line(shots[0], 0), "upper-case help");
}

// A file with no page 1 (no byte of that value, or nothing at all) has nothing to show: a
// warning says the help file is damaged, and the viewer is not drawn.
TEST_F(HelpViewer, AFileWithoutPageOneIsReportedDamaged) {
  for (std::string bytes : {std::string(), help_bytes({}), std::string("NO PAGE ONE HERE")}) {
    write_bytes("tavorn.hlp", bytes);
    fill_with_pattern();
    std::string before = memcon_dump();
    auto shots = run({K_ENTER});
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NE(shots[0].find("The help file TAVORN.HLP is damaged:"), std::string::npos);
    EXPECT_NE(shots[0].find("rrrrrrrrrr"), std::string::npos) << "in the warnings' colours";
    EXPECT_EQ(shots[0].find("[ Next ]"), std::string::npos);
    EXPECT_EQ(memcon_dump(), before);
  }
}

TEST(HelpFile, AReadThatFailsEndsTheFileAsTheEndDoes) {
  char ch = 'x';
  restart_help(-1);
  EXPECT_EQ(readch(-1, &ch, 1), 0);
  EXPECT_EQ(ch, 'x');
}

// The shipped help file, unscrambled through readch: a preamble without markers, then pages 1
// to n in order, each of CR LF lines within the viewer's limits and ended by FF.
TEST(HelpFile, TheShippedHelpFileKeepsTheViewersLimits) {
  int fd = open(TAVORN_HLP_FILE, O_RDONLY);
  ASSERT_GE(fd, 0) << TAVORN_HLP_FILE;
  restart_help(fd);
  std::string text;
  char ch;
  while (readch(fd, &ch, 1)) text += ch;
  close(fd);
  size_t at = text.find('\x01');
  ASSERT_NE(at, std::string::npos);
  for (size_t i = 0; i < at; i++) ASSERT_GT(static_cast<unsigned char>(text[i]), 9) << i;
  std::string all_shown;
  int page = 0;
  while (at < text.size()) {
    ASSERT_EQ(text[at], static_cast<char>(page + 1)) << "marker of page " << page + 1;
    page++;
    at++;
    int shown = 0;
    while (at < text.size() && text[at] != '\f') {
      size_t end = text.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << "page " << page << ": a line without CR LF";
      std::string one = text.substr(at, end - at);
      EXPECT_LE(one.size(), 50u) << "page " << page << ": " << one;
      for (char c : one) EXPECT_GE(static_cast<unsigned char>(c), 32) << "page " << page;
      if (one.empty() || one[0] != '-') shown++, all_shown += one + "\n";
      at = end + 2;
    }
    ASSERT_LT(at, text.size()) << "page " << page << " ends without FF";
    at++;
    EXPECT_GE(shown, 1) << "page " << page;
    EXPECT_LE(shown, 17) << "page " << page;
  }
  EXPECT_LE(page, 9);
  // Every key of the command table and the program's other subjects are in it.
  for (int i = 0; i < command_count; i++) {
    const char* keys = command_table[i].keys;
    if (!keys) continue;
    std::istringstream words(keys);
    for (std::string w; words >> w;)
      EXPECT_TRUE(all_shown.find(w) != std::string::npos ||
                  all_shown.find(char(std::toupper(w[0])) + w.substr(1)) != std::string::npos)
          << w;
  }
  for (const char* subject : {"-a ", "-b", "/dev/fd0", ".img", "BASE.FBD", "mouse", "menu", "Panel",
                              "On/Off", "Driver...", "Select", "uNselect"})
    EXPECT_NE(all_shown.find(subject), std::string::npos) << subject;
}

} // namespace
