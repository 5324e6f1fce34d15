// The real tavorn in an 80 x 25 pseudo-terminal: start-up in an empty folder, the first screen,
// quitting, signals, a window too small, and the catalog that cannot be had.
#include "tests/e2e/tavorn_screen_texts.h"
#include "tests/e2e/vterm_terminal.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const quit_question = "Do you wish to quit the TAVORN ?";

struct TavornStart : testing::Test {
  ScratchDir dir;

  std::unique_ptr<VtermTerminal> start(TermOptions opt = {}, std::vector<std::string> prefix = {}) {
    opt.cwd = dir.path;
    prefix.push_back(TAVORN_BIN);
    return std::make_unique<VtermTerminal>(prefix, opt);
  }
  // The first screen is up once the key bar is drawn and the program has gone quiet (the key
  // bar may come before the rest of the frame has been read).
  static bool wait_panel(VtermTerminal& t) {
    if (!t.wait_for_text(key_bar_base)) return false;
    t.settle(50);
    return true;
  }
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool blank_cells(const VtermTerminal& t, int row, int from, int to) {
  for (int col = from; col <= to; col++)
    if (t.cell(row, col).text != " ") return false;
  return true;
}

void expect_terminal_restored(VtermTerminal& t) {
  EXPECT_FALSE(t.altscreen) << describe_screen(t);
  EXPECT_TRUE(t.cursor_visible);
  EXPECT_EQ(0, t.mouse_mode) << "mouse reports still on";
  EXPECT_TRUE(t.line_mode_restored()) << "keys still raw";
}

// The right half is one framed panel whose divider ends meet the frame as plain sides; the left
// half and the row above the key bar stay blank.
void expect_right_panel_only(const VtermTerminal& t) {
  EXPECT_EQ("╔", t.cell(0, 40).text);
  EXPECT_EQ("╗", t.cell(0, 79).text);
  EXPECT_EQ("╚", t.cell(22, 40).text);
  EXPECT_EQ("╝", t.cell(22, 79).text);
  for (int row = 1; row <= 21; row++) {
    EXPECT_EQ("║", t.cell(row, 40).text) << "row " << row;
    EXPECT_EQ("║", t.cell(row, 79).text) << "row " << row;
  }
  for (int row = 0; row <= 23; row++) EXPECT_TRUE(blank_cells(t, row, 0, 39)) << "row " << row;
  EXPECT_TRUE(blank_cells(t, 23, 40, 79));
  EXPECT_EQ(0x1B, pc_attr(t.cell(0, 40)));
  EXPECT_EQ(0x1B, pc_attr(t.cell(22, 79)));
}

TEST_F(TavornStart, EmptyFolderGetsACatalogAndTheRightPanel) {
  auto t = start();
  ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);
  EXPECT_TRUE(std::filesystem::exists(dir.file("BASE.FBD")));
  EXPECT_TRUE(t->altscreen);
  EXPECT_FALSE(t->cursor_visible);
  EXPECT_EQ(2, t->mouse_mode) << "presses, releases and motion with a button held";
  expect_right_panel_only(*t);

  // The active panel's title is the catalog's root in black on cyan.
  std::string top = t->row_text(0);
  EXPECT_NE(std::string::npos, top.find(" S:\\ ")) << top;
  for (int col = 41; col < 78; col++) {
    if (t->cell(0, col).text == "S" && t->cell(0, col + 1).text == ":") {
      EXPECT_EQ(0x30, pc_attr(t->cell(0, col)));
    }
  }
  for (int col : {45, 58, 71}) {
    EXPECT_EQ("N", t->cell(1, col).text) << col;
    EXPECT_EQ(0x1E, pc_attr(t->cell(1, col)));
  }
  // An empty catalog shows the three-line notice under the lower divider.
  for (int row = 19; row <= 21; row++) {
    EXPECT_FALSE(blank_cells(*t, row, 41, 78)) << "notice row " << row << "\n"
                                               << describe_screen(*t);
  }
  EXPECT_EQ(0x30, pc_attr(t->cell(24, 1))); // "Help"
}

// The locale's set is the one the environment names, LC_ALL before LC_CTYPE before LANG: the
// C locale's frames come through the terminal's line-drawing set (single lines), a UTF-8
// locale's as code page 866 has them.
TEST_F(TavornStart, FramesInTheSetTheEnvironmentNames) {
  struct Case {
    std::vector<std::string> env;
    const char *corner, *side, *joint;
  } cases[] = {
      {{"LC_ALL=C", "LC_CTYPE=C.UTF-8"}, "┌", "│", "┴"},
      {{"LC_ALL", "LC_CTYPE", "LANG=C"}, "┌", "│", "┴"},
      {{"LC_ALL", "LC_CTYPE", "LANG"}, "┌", "│", "┴"},
      {{"LC_ALL", "LC_CTYPE=C.UTF-8", "LANG=C"}, "╔", "║", "┴"},
      {{"LC_ALL=", "LC_CTYPE", "LANG=C.UTF-8"}, "╔", "║", "┴"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env[0] + " " + c.env[1]);
    TermOptions opt;
    opt.env = c.env;
    auto t = start(opt);
    ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);
    EXPECT_EQ(c.corner, t->cell(0, 40).text) << describe_screen(*t);
    for (int row = 1; row <= 21; row++) EXPECT_EQ(c.side, t->cell(row, 79).text) << row;
    EXPECT_EQ(c.joint, t->cell(16, 53).text);
    EXPECT_TRUE(blank_cells(*t, 23, 0, 79));
    EXPECT_EQ(0x1B, pc_attr(t->cell(0, 40)));
  }
}

// Every signal whose default ends the process gives the terminal back first; the program then
// ends with status 128 + the signal. SIGQUIT asks for a core dump and gets it, after the
// terminal is restored. (SIGXFSZ does not end it: a write past the file-size limit fails with
// the system's reason instead, which the crash suite's trials show.)
TEST_F(TavornStart, SignalsGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
                  SIGPIPE, SIGIO, SIGPWR, SIGRTMIN + 1, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    auto t = start();
    ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);
    t->signal(sig);
    ASSERT_TRUE(t->wait_exit()) << "still running after the signal";
    EXPECT_EQ(128 + sig, t->exit_code());
    expect_terminal_restored(*t);
  }
}

// F10 (or Alt+0, for terminals that keep F10 for themselves) asks first; Esc keeps the program,
// Enter on " Quit " ends it. The same under each TERM the program supports.
TEST_F(TavornStart, QuitQuestionUnderEachTerm) {
  struct Case {
    const char* term;
    const char* key;
  } cases[] = {
      {"xterm-256color", "F10"},
      {"tmux-256color", "F10"},
      {"screen-256color", "F10"},
      {"xterm-256color", "Alt+0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.key);
    TermOptions opt;
    opt.term = c.term;
    auto t = start(opt);
    ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);

    t->send_key(c.key);
    ASSERT_TRUE(t->wait_for_text(quit_question)) << describe_screen(*t);
    t->send_key("Esc");
    ASSERT_TRUE(t->wait_for_gone(quit_question)) << describe_screen(*t);
    t->settle(50); // the screen under the window comes back in more than one read
    EXPECT_TRUE(t->running());
    EXPECT_NE(std::string::npos, t->screen_text().find(key_bar_base));
    expect_right_panel_only(*t);

    t->send_key(c.key);
    ASSERT_TRUE(t->wait_for_text(quit_question)) << describe_screen(*t);
    t->send_key("Enter");
    ASSERT_TRUE(t->wait_exit()) << describe_screen(*t);
    EXPECT_TRUE(t->exited_normally());
    EXPECT_EQ(0, t->exit_code());
    expect_terminal_restored(*t);
  }
}

// The keyboard is read raw: Ctrl+C, Ctrl+\\ and Ctrl+Z are keys as on the PC, not signals.
TEST_F(TavornStart, ControlKeysAreKeysNotSignals) {
  auto t = start();
  ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);
  t->send("\x03\x1c\x1a");
  t->send_key("F10");
  ASSERT_TRUE(t->wait_for_text(quit_question)) << describe_screen(*t);
  EXPECT_TRUE(t->running());
}

// An idle program slows its polling down; a key or a click after a quiet spell still gets in.
TEST_F(TavornStart, KeysAnsweredAfterIdling) {
  auto t = start();
  ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);
  for (const char* how : {"key", "click"}) {
    SCOPED_TRACE(how);
    t->settle(1500); // quiet for a while: the program goes idle
    if (how[0] == 'k')
      t->send_key("F10");
    else
      t->click(24, 75);
    ASSERT_TRUE(t->wait_for_text(quit_question)) << describe_screen(*t);
    t->send_key("Esc");
    ASSERT_TRUE(t->wait_for_gone(quit_question)) << describe_screen(*t);
    t->settle(50);
  }
}

// A click on the key bar runs the key under it: "10Quit" asks the quit question.
TEST_F(TavornStart, KeyBarClickRunsItsKey) {
  auto t = start();
  ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);
  t->click(24, 75);
  ASSERT_TRUE(t->wait_for_text(quit_question)) << describe_screen(*t);
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_exit()) << describe_screen(*t);
  EXPECT_EQ(0, t->exit_code());
  expect_terminal_restored(*t);
}

TEST_F(TavornStart, TooSmallWindowWaitsForALargerOne) {
  TermOptions opt;
  opt.rows = 20;
  opt.cols = 60;
  auto t = start(opt);
  ASSERT_TRUE(t->wait_for_text("80 x 25")) << describe_screen(*t);
  t->settle();
  EXPECT_EQ(std::string::npos, t->screen_text().find("Quit")) << describe_screen(*t);
  EXPECT_TRUE(t->running());
  // What is typed at the notice would act unseen: it is dropped.
  t->send_key("F10");
  t->send_key("Enter");
  t->click(10, 30);
  t->settle(200);
  EXPECT_TRUE(t->running());

  t->resize(25, 80);
  ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);
  EXPECT_EQ(std::string::npos, t->screen_text().find("80 x 25"));
  EXPECT_EQ(std::string::npos, t->screen_text().find(quit_question));
  expect_right_panel_only(*t);
  t->send_key("F10");
  EXPECT_TRUE(t->wait_for_text(quit_question)) << describe_screen(*t);
}

// A larger window shows the grid at its top left; shrinking it below 80 x 25 and back brings the
// whole grid back, keys still answered.
TEST_F(TavornStart, LargerWindowKeepsTheGridTopLeft) {
  TermOptions opt;
  opt.rows = 30;
  opt.cols = 100;
  auto t = start(opt);
  ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);
  EXPECT_EQ(key_bar_base, t->row_text(24).substr(0, 80));
  expect_right_panel_only(*t);
  for (int row = 0; row < 30; row++) EXPECT_TRUE(blank_cells(*t, row, 80, 99)) << "row " << row;
  for (int row = 25; row < 30; row++) EXPECT_TRUE(blank_cells(*t, row, 0, 79)) << "row " << row;

  t->resize(24, 80);
  ASSERT_TRUE(t->wait_for_text("80 x 25")) << describe_screen(*t);
  t->resize(25, 80);
  ASSERT_TRUE(wait_panel(*t)) << describe_screen(*t);
  expect_right_panel_only(*t);
  t->send_key("F10");
  EXPECT_TRUE(t->wait_for_text(quit_question)) << describe_screen(*t);
}

TEST_F(TavornStart, SecondProgramOnTheSameCatalogIsRefused) {
  auto first = start();
  ASSERT_TRUE(wait_panel(*first)) << describe_screen(*first);

  TermOptions opt;
  opt.separate_stderr = true;
  auto second = start(opt);
  ASSERT_TRUE(second->wait_exit()) << describe_screen(*second);
  EXPECT_EQ(1, second->exit_code());
  EXPECT_NE(std::string::npos, lower(second->err_text).find("in use")) << second->err_text;
  EXPECT_FALSE(second->altscreen);

  // The first one is undisturbed and still answers keys.
  EXPECT_TRUE(first->running());
  first->send_key("F10");
  EXPECT_TRUE(first->wait_for_text(quit_question)) << describe_screen(*first);
}

// Root writes anywhere: the program runs as nobody then.
std::vector<std::string> as_nobody() {
  std::vector<std::string> argv;
  if (geteuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  argv.push_back(TAVORN_BIN);
  return argv;
}

const std::filesystem::perms read_only_folder =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
    std::filesystem::perms::others_read | std::filesystem::perms::others_exec;

// A folder that cannot take a new catalog is reported before the screen is taken.
TEST_F(TavornStart, CatalogThatCannotBeCreatedIsReportedOnStderr) {
  namespace fs = std::filesystem;
  ScratchDir ro;
  fs::permissions(ro.path, read_only_folder);
  TermOptions opt;
  opt.cwd = ro.path;
  opt.separate_stderr = true;
  VtermTerminal t(as_nobody(), opt);
  ASSERT_TRUE(t.wait_exit()) << describe_screen(t);
  EXPECT_EQ(1, t.exit_code()) << t.err_text;
  std::string said = lower(t.err_text);
  EXPECT_NE(std::string::npos, said.find("base.fbd")) << t.err_text;
  EXPECT_TRUE(said.find("permission denied") != said.npos || said.find("read-only") != said.npos)
      << t.err_text;
  EXPECT_FALSE(fs::exists(ro.file("BASE.FBD")));
  EXPECT_FALSE(t.altscreen);
  EXPECT_EQ(std::string::npos, t.screen_text().find_first_not_of(" \n")) << describe_screen(t);
}

// A catalog that may only be read is opened for reading and shown, says so once, and stays as
// it was.
TEST_F(TavornStart, ReadOnlyCatalogIsBrowsed) {
  namespace fs = std::filesystem;
  ScratchDir ro;
  std::ofstream(ro.file("BASE.FBD")).close();
  fs::permissions(ro.file("BASE.FBD"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(ro.path, read_only_folder);
  TermOptions opt;
  opt.cwd = ro.path;
  VtermTerminal t(as_nobody(), opt);
  ASSERT_TRUE(wait_panel(t)) << describe_screen(t);
  ASSERT_TRUE(t.wait_for_text("can only be read")) << describe_screen(t);
  t.send_key("Enter");
  ASSERT_TRUE(t.wait_for_gone("can only be read")) << describe_screen(t);
  t.send_key("F10");
  ASSERT_TRUE(t.wait_for_text(quit_question)) << describe_screen(t);
  t.send_key("Enter");
  ASSERT_TRUE(t.wait_exit()) << describe_screen(t);
  EXPECT_EQ(0, t.exit_code());
  EXPECT_EQ(0u, fs::file_size(ro.file("BASE.FBD")));
}

// A start that cannot have a terminal says why and exits 1 before it creates anything: the
// folder stays empty, with no BASE.FBD.
TEST_F(TavornStart, FailedStartLeavesTheFolderEmpty) {
  namespace fs = std::filesystem;
  for (const char* term : {"dumb", "no-such-terminal-type", ""}) {
    SCOPED_TRACE(term);
    ScratchDir d;
    TermOptions opt;
    opt.cwd = d.path;
    opt.separate_stderr = true;
    opt.env = {std::string("TERM=") + term};
    VtermTerminal t({TAVORN_BIN}, opt);
    ASSERT_TRUE(t.wait_exit()) << describe_screen(t);
    EXPECT_EQ(1, t.exit_code());
    EXPECT_NE(std::string::npos, t.err_text.find("terminal type")) << t.err_text;
    EXPECT_TRUE(fs::is_empty(d.path));
  }
  // No terminal at all: a new session without one, standard input and output not a terminal.
  ScratchDir d;
  std::string cmd = "cd '" + d.path + "' && setsid '" TAVORN_BIN "' </dev/null >out.txt 2>err.txt";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(1, WEXITSTATUS(status));
  std::ifstream err(d.file("err.txt"));
  std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, said.find("needs a terminal")) << said;
  EXPECT_FALSE(fs::exists(d.file("BASE.FBD")));
}

} // namespace
