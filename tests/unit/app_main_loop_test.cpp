// The whole program on the in-memory console: start-up on an empty folder, the dispatch of keys
// to panels and commands, the quit question, and the screen and mode given back at the end.
#include "app/startup.h"
#include "app/tavorn.h"
#include "catalog/catalog_file.h"
#include "commands/commands.h"
#include "drive_ui/drive_choice.h"
#include "panels/panel_model.h"
#include "platform/memory_console.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "test_support.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

constexpr uint16_t K_ENTER = 0x1C0D, K_ESC = 0x011B, K_F10 = 0x4400, K_RIGHT = 0x4D00;
constexpr uint16_t K_DOWN = 0x5000, K_PLUS = 0x0D2B, K_MINUS = 0x0C2D;
const char* const QUIT_QUESTION = "Do you wish to quit the TAVORN ?";

// A catalog of `files` files FILE01.DAT and on at the root.
void make_catalog(int files) {
  lbuff = 175;
  fcfbd = openf("BASE.FBD");
  ASSERT_GE(fcfbd, 0);
  for (int k = 1; k <= files; k++) {
    clear_buff(&outbuff, lbuff);
    outbuff.drive = 'S';
    char name[16];
    std::snprintf(name, sizeof name, "FILE%02d  ", k % 100);
    std::memcpy(outbuff.name, name, 8);
    std::memcpy(outbuff.ext, "DAT", 3);
    outbuff.ndsk = 1;
    ASSERT_EQ(insert(fcfbd, &inbuff, &outbuff, lbuff), 1);
  }
  closef(fcfbd);
}

bool quit_question_shown() {
  return memcon_dump().find(QUIT_QUESTION) != std::string::npos;
}

// The program started on a catalog of 60 files, driven a pass of the main loop at a time.
struct Passes : ::testing::Test {
  TempDir dir;
  int mode = 0, nt = 1;
  void SetUp() override {
    memcon_install();
    ASSERT_NO_FATAL_FAILURE(make_catalog(60));
    ASSERT_EQ(start_tavorn(&mode), 1);
    quit = 1;
  }
  void TearDown() override { stop_tavorn(mode); }
  // Passes until the mouse states given are all read.
  void run_mouse() {
    while (memcon_mouse_left() > 0) nt = main_pass(nt);
  }
  // Passes until the keys given are all read.
  void run_keys() {
    while (memcon_keys_left() > 0) nt = main_pass(nt);
  }
  // What the right panel shows and where its bar is.
  std::string panel_state() {
    return std::to_string(inf[1].cap) + "," + std::to_string(inf[1].csp) + "," +
           std::to_string(inf[1].sel) + "," + std::to_string(inf[1].flagm);
  }
};

// A terminal larger than the grid reports the pointer beyond it: a press there is no press, and
// a press dragged off the grid does nothing where it is let go.
TEST_F(Passes, NothingActsOffTheGrid) {
  struct Step {
    int status, row, col;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a click below the key bar", {{1, 27, 75}, {0, 27, 75}}},
      {"a click right of the right panel", {{1, 5, 90}, {0, 5, 90}}},
      {"a right click below and right of the grid", {{2, 29, 99}, {0, 29, 99}}},
      {"a press off the grid dragged onto an item", {{1, 5, 90}, {1, 5, 45}, {0, 5, 45}}},
      {"a press off the grid dragged onto the key bar", {{1, 26, 75}, {1, 24, 75}, {0, 24, 75}}},
      {"a key bar press let go below the grid", {{1, 24, 75}, {1, 27, 75}, {0, 27, 75}}},
  };
  std::string screen = memcon_dump(), state = panel_state();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Step& s : c.steps) memcon_mouse(s.status, s.row, s.col);
    run_mouse();
    EXPECT_EQ(panel_state(), state);
    EXPECT_EQ(memcon_dump(), screen);
    EXPECT_EQ(quit, 1);
  }
  memcon_wheel(1, 10, 90); // the wheel off the grid too
  run_mouse();
  EXPECT_EQ(panel_state(), state);
  // On the grid the same click acts.
  memcon_mouse(1, 5, 45);
  memcon_mouse(0, 5, 45);
  run_mouse();
  EXPECT_EQ(inf[1].csp, 3);
  EXPECT_EQ(inf[1].sel, 1);
}

// While the terminal is smaller than the grid only a notice shows: keys and clicks are dropped
// as they come, and once it is large enough again they work.
TEST_F(Passes, KeysAndClicksDroppedWhileTheTerminalIsTooSmall) {
  struct Size {
    int rows, cols;
  } sizes[] = {{24, 80}, {25, 79}, {20, 60}};
  std::string state = panel_state();
  for (Size z : sizes) {
    SCOPED_TRACE(std::to_string(z.rows) + " x " + std::to_string(z.cols));
    memcon_resize(z.rows, z.cols);
    for (uint16_t k : {K_DOWN, K_F10, K_ENTER}) memcon_key(k);
    memcon_mouse(1, 24, 75); // pressed on "10Quit" ...
    memcon_mouse(1, 5, 45);
    EXPECT_EQ(memcon_keys_left(), 0);
    EXPECT_EQ(memcon_mouse_left(), 0);
    memcon_resize(25, 80);
    memcon_mouse(0, 5, 45); // ... and let go once the grid shows again: no click
    run_mouse();
    EXPECT_EQ(panel_state(), state);
    EXPECT_EQ(quit, 1);
    EXPECT_FALSE(quit_question_shown());
  }
  memcon_key(K_DOWN);
  run_keys();
  EXPECT_EQ(inf[1].csp, 1);
}

// The wheel in a panel moves its bar three items a notch, selecting nothing.
TEST_F(Passes, TheWheelMovesTheBarThreeItemsANotch) {
  memcon_wheel(1, 5, 50);
  run_mouse();
  EXPECT_EQ(inf[1].csp, 3);
  memcon_wheel(2, 5, 50);
  memcon_wheel(-1, 5, 50);
  run_mouse();
  EXPECT_EQ(inf[1].csp, 6);
  EXPECT_EQ(inf[1].sel, 0);
  EXPECT_EQ(memcon_attr(2 + 6, 41), 0x30);
}

// Clicks made while a prompt that reads only the keyboard waits are dropped: after it the main
// loop sees the buttons as they are, and a click on "10Quit" during it asks nothing.
TEST_F(Passes, ClicksDuringAKeyboardOnlyPromptAreDropped) {
  struct Case {
    const char* prompt;
    std::function<void()> open; // the first key that opens it, or the prompt itself
  } cases[] = {
      {"select by mask", [] { memcon_key(K_PLUS); }},
      {"unselect by mask", [] { memcon_key(K_MINUS); }},
  };
  auto click_quit = [] {
    memcon_mouse_among_keys(1, 24, 75);
    memcon_mouse_among_keys(0, 24, 75);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    c.open();
    click_quit();
    memcon_key(K_ENTER);
    run_keys();
    EXPECT_EQ(memcon_mouse_left(), 0);
    EXPECT_THROW(main_pass(nt), memcon_starved); // waits for input, asking nothing
    EXPECT_FALSE(quit_question_shown());
  }
  // The two-line editor and the retry prompt, on their own.
  char note[61];
  put_field(note, 60, "");
  note[60] = 0;
  click_quit();
  memcon_key(K_ENTER);
  EXPECT_EQ(getstr_long(10, 10, note, 0x30), 1);
  EXPECT_EQ(memcon_mouse_left(), 0);
  click_quit();
  memcon_key(K_ESC);
  EXPECT_EQ(disk_error(0), 27);
  EXPECT_EQ(memcon_mouse_left(), 0);
  EXPECT_THROW(main_pass(nt), memcon_starved);
  EXPECT_FALSE(quit_question_shown());
  // A button still held when the prompt closes is seen held, as it is.
  memcon_key(K_PLUS);
  memcon_mouse_among_keys(1, 5, 45);
  memcon_key(K_ESC);
  run_keys();
  int y, x;
  EXPECT_EQ(m_event(&y, &x), 1);
  EXPECT_EQ(y / 8, 5);
}

struct MainLoop : ::testing::Test {
  TempDir dir;
  void SetUp() override { memcon_install(); }
};

TEST_F(MainLoop, QuitConfirmedEndsWithScreenClearedAndModeBack) {
  memcon_key(K_F10);
  memcon_key(K_ENTER);
  EXPECT_EQ(run_tavorn(), 0);
  EXPECT_TRUE(std::filesystem::exists("BASE.FBD"));
  EXPECT_EQ(std::filesystem::file_size("BASE.FBD"), 0u);
  EXPECT_EQ(memcon_mode(), 7);
  EXPECT_TRUE(memcon_cursor_visible());
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 80; x++) ASSERT_EQ(memcon_attr(y, x), 0x07) << y << "," << x;
  EXPECT_EQ(maxitems, 576);
}

TEST_F(MainLoop, QuitCancelledKeepsRunning) {
  for (uint16_t k : {K_F10, K_ESC, K_F10, K_RIGHT, K_ENTER, K_F10, K_ENTER}) memcon_key(k);
  // Esc and " Cancel " go on; only the third F10, answered " Quit ", ends the program.
  EXPECT_EQ(run_tavorn(), 0);
  EXPECT_EQ(memcon_keys_left(), 0);
}

TEST_F(MainLoop, QuitQuestionShownOverThePanelsAndTakenAway) {
  int mode;
  ASSERT_EQ(start_tavorn(&mode), 1);
  std::string before = memcon_dump();
  memcon_snap();
  memcon_key(K_ESC);
  EXPECT_EQ(dispatch_key(68, 1), 1);
  EXPECT_EQ(quit, -1);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  EXPECT_NE(memcon_snaps()[0].find("Do you wish to quit the TAVORN ?"), std::string::npos);
  EXPECT_EQ(memcon_dump(), before);
  stop_tavorn(mode);
}

TEST_F(MainLoop, StartScreenShowsTheRightPanelActive) {
  int mode;
  ASSERT_EQ(start_tavorn(&mode), 1);
  EXPECT_EQ(inf[1].flagm & (PF_CREATED | PF_SHOWN | PF_ACTIVE), PF_CREATED | PF_SHOWN | PF_ACTIVE);
  EXPECT_EQ(inf[0].flagm, 0);
  expect_golden("app-start-empty-catalog");
  stop_tavorn(mode);
}

TEST_F(MainLoop, CtrlF1AtStartKeepsTheRightPanelActive) {
  int mode;
  ASSERT_EQ(start_tavorn(&mode), 1);
  EXPECT_EQ(dispatch_key(94, 1), 1);
  EXPECT_TRUE(inf[1].flagm & PF_ACTIVE);
  // Hiding the right panel and showing it again gives back the same screen.
  std::string before = memcon_dump();
  EXPECT_EQ(dispatch_key(95, 1), 1);
  EXPECT_FALSE(inf[1].flagm & PF_SHOWN);
  EXPECT_EQ(dispatch_key(95, 1), 1);
  EXPECT_EQ(memcon_dump(), before);
  stop_tavorn(mode);
}

TEST(Startup, ACatalogCutShortIsReportedAndItsRecordsKept) {
  TempDir dir;
  memcon_install();
  lbuff = 175;
  fcfbd = openf("BASE.FBD");
  ASSERT_GE(fcfbd, 0);
  clear_buff(&outbuff, lbuff);
  outbuff.drive = 'S';
  std::memcpy(outbuff.name, "KEEP    ", 8);
  ASSERT_EQ(insert(fcfbd, &inbuff, &outbuff, lbuff), 1);
  closef(fcfbd);
  std::string whole = read_file("BASE.FBD");
  std::ofstream("BASE.FBD", std::ios::app | std::ios::binary) << std::string(40, 'x');

  int mode;
  memcon_snap();
  memcon_key(K_ENTER);
  ASSERT_EQ(start_tavorn(&mode), 1);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  EXPECT_NE(memcon_snaps()[0].find("BASE.FBD ends in a record cut short"), std::string::npos);
  EXPECT_NE(memcon_snaps()[0].find("(40 bytes, left by an interrupted write)."), std::string::npos);
  EXPECT_EQ(inf[1].load, 1); // the whole record is listed, the torn tail is not
  stop_tavorn(mode);
  EXPECT_EQ(read_file("BASE.FBD"), whole + std::string(40, 'x')) << "start-up wrote nothing";
}

TEST(Startup, UnopenableCatalogIsReportedBeforeTheScreenIsTaken) {
  TempDir dir;
  memcon_install();
  std::filesystem::create_directory("BASE.FBD"); // a folder where the file should be
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_tavorn(), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("BASE.FBD"), std::string::npos) << err;
  EXPECT_EQ(memcon_mode(), 7) << "the screen was taken";
}

} // namespace
