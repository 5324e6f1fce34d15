// Checks of the pseudo-terminal harness itself on small shell programs, so that a failing
// tavorn test points at tavorn and not at the harness.
#include "tests/e2e/vterm_terminal.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

// Each test starts from known bytes or a tiny script and checks what the harness makes of them.
// The first feeds split_private_modes directly; the others run `sh -c` as the child of a
// VtermTerminal. The child runs at its own pace, so a test waits for text or for the exit before
// it reads cells, modes or status.
std::vector<std::string> sh(const std::string& script) {
  return {"sh", "-c", script};
}

TEST(Harness, SplitsPrivateModeListsAndKeepsTheRest) {
  struct Case {
    std::vector<std::string> reads;
    std::string fed;
  } cases[] = {
      {{"\x1b[?1006;1000h"}, "\x1b[?1006h\x1b[?1000h"},
      {{"a\x1b[?1002;1006;1000lb"}, "a\x1b[?1002l\x1b[?1006l\x1b[?1000lb"},
      {{"\x1b[?10", "49;25h"}, "\x1b[?1049h\x1b[?25h"},
      {{"x\x1b", "[?1h"}, "x\x1b[?1h"},
      {{"\x1b[?25l\x1b[1;5H\x1b[38;5;227m"}, "\x1b[?25l\x1b[1;5H\x1b[38;5;227m"},
      {{"\x1b[?1;2$p"}, "\x1b[?1;2$p"},
      {{"\x1b]22;left_ptr\x07"}, "\x1b]22;left_ptr\x07"},
      {{"\x1b[?1l\x1b>"}, "\x1b[?1l\x1b>"},
      {{"a\x1b[", "?1000;1006l"}, "a\x1b[?1000l\x1b[?1006l"},
  };
  for (const auto& c : cases) {
    // The carry holds a sequence cut off by the end of a read: "\x1b[?10" waits there until
    // "49;25h" completes it, and two sequences come out. It must end empty, or output would have
    // been withheld.
    std::string carry, fed;
    for (const auto& r : c.reads) fed += split_private_modes(carry, r);
    EXPECT_EQ(c.fed, fed);
    EXPECT_TRUE(carry.empty());
  }
}

TEST(Harness, ReadsTextColoursAndModes) {
  // The sleep keeps the child alive for the SIGTERM below. Cursor position 3;5 counts from 1, so
  // "hello" starts at cell (2, 4) and the reset-colour ▒ lands at (2, 9).
  VtermTerminal t(sh("printf '\\033[?1049h\\033[?25l\\033[3;5H\\033[38;5;227;48;5;19mhello"
                     "\\033[0m\\342\\226\\222'; sleep 5"));
  t.keep_output = true;
  ASSERT_TRUE(t.wait_for_text("hello▒")) << describe_screen(t);
  EXPECT_EQ(0u, t.output.find("\x1b[?1049h\x1b[?25l")) << "output is kept as written";
  EXPECT_EQ(t.bytes_read, t.output.size());
  EXPECT_TRUE(t.altscreen);
  EXPECT_FALSE(t.cursor_visible);
  // Twelve bytes, not columns: 4 spaces, 5 letters and 3 bytes of UTF-8 for ▒.
  EXPECT_EQ("    hello▒", t.row_text(2).substr(0, 12));
  VtCell h = t.cell(2, 4);
  EXPECT_EQ("h", h.text);
  EXPECT_EQ(pc_palette_index(14), h.fg);
  EXPECT_EQ(pc_palette_index(1), h.bg);
  EXPECT_EQ(-1, t.cell(2, 9).fg);
  EXPECT_EQ(-1, t.cell(2, 9).bg);
  EXPECT_GT(t.bytes_read, 20u);
  t.signal(SIGTERM);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_FALSE(t.exited_normally());
  EXPECT_EQ(128 + SIGTERM, t.exit_code());
}

TEST(Harness, ReportsExitStatusAndRestoredModes) {
  VtermTerminal t(sh("printf '\\033[?1049h\\033[?25lbusy'; read x; printf '\\033[?1049l\\033[?25h';"
                     " exit 3"));
  ASSERT_TRUE(t.wait_for_text("busy"));
  EXPECT_TRUE(t.altscreen);
  t.send("\r");
  ASSERT_TRUE(t.wait_exit());
  EXPECT_TRUE(t.exited_normally());
  EXPECT_EQ(3, t.exit_code());
  EXPECT_FALSE(t.altscreen);
  EXPECT_TRUE(t.cursor_visible);
}

TEST(Harness, EncodesKeysAndMouseAsXtermDoes) {
  // "ready" follows stty, so no key arrives before raw mode. The 26 bytes are 3 + 5 + 6 + 1 for
  // the keys, 10 for the press and the first of the release.
  VtermTerminal t(sh("stty raw -echo; printf 'ready\\r\\n'; head -c 26 | od -An -tx1 -w26"));
  ASSERT_TRUE(t.wait_for_text("ready"));
  t.send_key("F1");      // 1b 4f 50
  t.send_key("F10");     // 1b 5b 32 31 7e
  t.send_key("Ctrl+F1"); // 1b 5b 31 3b 35 50
  t.send_key("Enter");   // 0d
  t.click(4, 9);         // 1b 5b 3c 30 3b 31 30 3b 35 4d ... then m
  ASSERT_TRUE(
      t.wait_for_text("1b 4f 50 1b 5b 32 31 7e 1b 5b 31 3b 35 50 0d 1b 5b 3c 30 3b 31 30 3b "
                      "35 4d 1b"))
      << describe_screen(t);
  ASSERT_TRUE(t.wait_exit());
}

TEST(Harness, FollowsResizeAndSeparatesStderr) {
  TermOptions opt;
  opt.rows = 20;
  opt.cols = 60;
  opt.separate_stderr = true;
  // The trap is set before the first size is printed, so seeing "20 60" means the resize will be
  // caught. Short sleeps matter because the shell runs a trap only between commands.
  VtermTerminal t(sh("trap 'stty size; exit 0' WINCH; echo oops >&2; stty size;"
                     " while :; do sleep 0.05; done"),
                  opt);
  ASSERT_TRUE(t.wait_for_text("20 60"));
  t.resize(25, 80);
  EXPECT_EQ(25, t.rows());
  ASSERT_TRUE(t.wait_for_text("25 80")) << describe_screen(t);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(0, t.exit_code());
  EXPECT_EQ("oops\n", t.err_text);
  EXPECT_EQ(std::string::npos, t.screen_text().find("oops"));
}

TEST(Harness, SetsAndUnsetsEnvironment) {
  TermOptions opt;
  opt.term = "screen-256color";
  // A bare name unsets the variable; ${LANG-unset} tells that from an empty value.
  opt.env = {"LC_ALL=C", "LANG"};
  VtermTerminal t(sh("echo \"[$TERM][$LC_ALL][${LANG-unset}]\""), opt);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_NE(std::string::npos, t.screen_text().find("[screen-256color][C][unset]"))
      << describe_screen(t);
}

} // namespace
