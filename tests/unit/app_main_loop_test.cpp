// The whole program on the in-memory console: start-up on an empty folder, the dispatch of keys
// to panels and commands, the quit question, and the screen and mode given back at the end.
#include "app/startup.h"
#include "app/tavorn.h"
#include "catalog/catalog_file.h"
#include "commands/commands.h"
#include "panels/panel_model.h"
#include "platform/memory_console.h"
#include "screen/video.h"
#include "test_support.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr uint16_t K_ENTER = 0x1C0D, K_ESC = 0x011B, K_F10 = 0x4400, K_RIGHT = 0x4D00;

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
