// The real tavorn in a pseudo-terminal: a stop from outside gives the terminal back first, and
// the continued program takes it again and draws the whole screen anew.
#include "tests/e2e/vterm_terminal.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

const char* const key_bar_base =
    "1Help   2       3InpItm 4EdtItm 5Copy   6RenMov 7MkPart 8Delete 9PullDn 10Quit  ";

// Here the program's process group has no parent in the terminal's session, so the kernel does
// not stop it: the stop path runs straight through to the continue.
TEST(TavornTerminal, StopGivesTheTerminalBackAndContinueRedrawsAll) {
  ScratchDir dir;
  TermOptions opt;
  opt.cwd = dir.path;
  VtermTerminal t({TAVORN_BIN}, opt);
  ASSERT_TRUE(t.wait_for_text(key_bar_base)) << describe_screen(t);
  t.settle(50);
  t.keep_output = true;
  t.output.clear();
  t.signal(SIGTSTP);
  ASSERT_TRUE(t.wait_until([&] { return t.output.find("\x1b[?1049h") != std::string::npos; }))
      << "not taken again";
  t.settle(100);
  size_t back = t.output.find("\x1b[?1049l");
  ASSERT_NE(std::string::npos, back) << "not given back before the stop";
  EXPECT_LT(t.output.find("\x1b[?1000l"), back) << "mouse reports off first";
  EXPECT_TRUE(t.altscreen);
  EXPECT_EQ(2, t.mouse_mode);
  EXPECT_FALSE(t.cursor_visible);
  EXPECT_EQ(key_bar_base, t.row_text(24));
  EXPECT_EQ("╔", t.cell(0, 40).text);
  EXPECT_EQ(0x1B, pc_attr(t.cell(0, 40)));
  EXPECT_EQ(0x30, pc_attr(t.cell(24, 1)));

  t.send_key("F10");
  ASSERT_TRUE(t.wait_for_text("Do you wish to quit the TAVORN ?")) << describe_screen(t);
  t.send_key("Enter");
  ASSERT_TRUE(t.wait_exit()) << describe_screen(t);
  EXPECT_EQ(0, t.exit_code());
  EXPECT_FALSE(t.altscreen);
  EXPECT_TRUE(t.cursor_visible);
  EXPECT_EQ(0, t.mouse_mode);
}

} // namespace
