// The terminal backend in a pseudo-terminal: a stop from outside gives the terminal back first,
// and the continued program takes it again and draws the whole screen anew; a mouse button held
// with no release; signals and resizes during a pause.
#include "tests/e2e/tavorn_screen_texts.h"
#include "tests/e2e/vterm_terminal.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// CPU seconds a process has used, from the kernel's scheduler statistics.
double cpu_seconds(pid_t pid) {
  unsigned long long ns = 0;
  if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r")) {
    if (std::fscanf(f, "%llu", &ns) != 1) ns = 0;
    std::fclose(f);
  }
  return static_cast<double>(ns) / 1e9;
}

// Pumps the terminal for ms milliseconds, whatever the program does meanwhile.
void pump_for(VtermTerminal& t, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) t.pump(10);
}

// tavorn started in an empty folder, its first screen up.
struct TavornTerminal : testing::Test {
  ScratchDir dir;
  std::unique_ptr<VtermTerminal> term;
  VtermTerminal& start() {
    TermOptions opt;
    opt.cwd = dir.path;
    term = std::make_unique<VtermTerminal>(std::vector<std::string>{TAVORN_BIN}, opt);
    EXPECT_TRUE(term->wait_for_text(key_bar_base)) << describe_screen(*term);
    term->settle(50);
    return *term;
  }
};

// Here the program's process group has no parent in the terminal's session, so the kernel does
// not stop it: the stop path runs straight through to the continue.
TEST_F(TavornTerminal, StopGivesTheTerminalBackAndContinueRedrawsAll) {
  VtermTerminal& t = start();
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

// A press on the key bar whose release never comes (a multiplexer switched panes mid-press):
// the program waits without spinning, and a key typed after a second with no mouse report ends
// the hold, so F10 is answered.
TEST_F(TavornTerminal, AHeldPressWithoutAReleaseLeavesTheKeyboardWorking) {
  VtermTerminal& t = start();
  t.mouse_press(24, 75);
  pump_for(t, 50);
  double before = cpu_seconds(t.pid);
  pump_for(t, 1000);
  EXPECT_LT(cpu_seconds(t.pid) - before, 0.2) << "spins while the button is held";
  t.send_key("F10");
  ASSERT_TRUE(t.wait_for_text("Do you wish to quit the TAVORN ?")) << describe_screen(t);
  t.send_key("Enter");
  ASSERT_TRUE(t.wait_exit()) << describe_screen(t);
  EXPECT_EQ(0, t.exit_code());
}

// A pause (a tone's, a message shown for a while) handles a resize as the wait does, and a
// signal ends the program at once, not when the pause is over.
TEST(TerminalPause, APauseAnswersResizesAndSignals) {
  VtermTerminal t({CONSOLE_CHILD_BIN, "pause", "5000"});
  ASSERT_TRUE(t.wait_for_text("pausing")) << describe_screen(t);
  t.settle(50);
  size_t before = t.bytes_read;
  t.resize(30, 100);
  ASSERT_TRUE(t.wait_until([&] { return t.bytes_read > before; })) << "no redraw";
  ASSERT_TRUE(t.wait_for_text("pausing")) << describe_screen(t);
  auto sent = std::chrono::steady_clock::now();
  t.signal(SIGTERM);
  ASSERT_TRUE(t.wait_exit(1000)) << "still pausing";
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(500));
  EXPECT_EQ(128 + SIGTERM, t.exit_code());
  EXPECT_FALSE(t.altscreen);
  EXPECT_TRUE(t.line_mode_restored());
}

} // namespace
