// Choosing a panel's source: the catalog with " S ", and a drive that cannot be read, which
// leads to the red retry prompt where the user retries, names another drive, takes the catalog
// or gives up.
#include "app/startup.h"
#include "app/tavorn.h"
#include "commands/commands.h"
#include "diskette/drives.h"
#include "drive_ui/drive_choice.h"
#include "panels/panel_model.h"
#include "platform/memory_console.h"
#include "platform/system.h"
#include "test_support.h"

#include <cstring>

namespace {

constexpr uint16_t K_ENTER = 0x1C0D, K_ESC = 0x011B, K_RIGHT = 0x4D00, K_LEFT = 0x4B00;

uint16_t letter(char c) {
  return static_cast<uint16_t>(static_cast<unsigned char>(c));
}

struct DriveChoice : ::testing::Test {
  TempDir dir;
  int mode = 0;
  void SetUp() override {
    memcon_install();
    drive_map('B', "");
    ASSERT_EQ(start_tavorn(&mode), 1);
  }
  void TearDown() override { stop_tavorn(mode); }
};

TEST_F(DriveChoice, AltF1ThenEnterShowsTheCatalogInTheLeftPanel) {
  memcon_snap();
  memcon_key(K_ENTER);
  int nt = dispatch_key(104, 1);
  // The right panel keeps the focus: it was active and shown.
  EXPECT_EQ(nt, 1);
  EXPECT_EQ(inf[0].drive, 'S');
  EXPECT_EQ(inf[0].flagm & (PF_CREATED | PF_SHOWN), PF_CREATED | PF_SHOWN);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  const std::string& asked = memcon_snaps()[0];
  EXPECT_NE(asked.find("Choose left drive"), std::string::npos);
  // One diskette drive: only " S " and " A ".
  EXPECT_NE(asked.find(" S   A "), std::string::npos);
  EXPECT_EQ(asked.find(" B "), std::string::npos);
  expect_golden("drive-choice-left-catalog");
}

TEST_F(DriveChoice, TheWordLeftOrRightIsHighlighted) {
  memcon_snap();
  memcon_key(K_ESC);
  EXPECT_EQ(choose_drive(1), 27);
  // The window is centred over the right half; "right" stands at columns 57 to 61 of row 7.
  const std::string& s = memcon_snaps()[0];
  EXPECT_EQ(dump_attr_row(s, 7).substr(56, 7), "wWWWWWw");
  EXPECT_NE(dump_text_row(s, 7).find("Choose right drive"), std::string::npos);
}

TEST_F(DriveChoice, SecondDriveOffersB) {
  drive_map('B', "/nonexistent/b.img");
  memcon_snap();
  memcon_key(K_ESC);
  EXPECT_EQ(choose_drive(0), 27);
  EXPECT_NE(memcon_snaps()[0].find(" S   A   B "), std::string::npos);
  drive_map('B', "");
}

TEST_F(DriveChoice, UnreadableDriveRetriesTakesTheCatalogOrGivesUp) {
  // " A ": the read fails and the retry prompt asks; b and Enter retry B, which fails too;
  // s and Enter take the catalog.
  int before = tones_sounded();
  for (uint16_t k : {K_RIGHT, K_ENTER}) memcon_key(k);
  memcon_snap();
  memcon_key(letter('b'));
  memcon_snap();
  memcon_key(K_ENTER);
  memcon_snap();
  memcon_key(letter('s'));
  memcon_key(K_ENTER);
  EXPECT_EQ(choose_drive(0), 'S');
  EXPECT_EQ(tones_sounded() - before, 2);
  const auto& snaps = memcon_snaps();
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_NE(snaps[0].find("Can't read the disk in drive A:"), std::string::npos);
  EXPECT_NE(snaps[1].find("or enter a different drive letter here b:"), std::string::npos);
  EXPECT_NE(snaps[2].find("Can't read the disk in drive B:"), std::string::npos);
}

TEST_F(DriveChoice, EscAtTheRetryPromptLeavesThePanelAsItWas) {
  std::string before = memcon_dump();
  INFO_STRU saved = inf[1];
  for (uint16_t k : {K_RIGHT, K_ENTER, K_ESC}) memcon_key(k);
  EXPECT_EQ(dispatch_key(105, 1), 1);
  EXPECT_EQ(std::memcmp(&saved, &inf[1], sizeof saved), 0);
  EXPECT_EQ(memcon_dump(), before);
}

TEST_F(DriveChoice, RetryPromptGolden) {
  memcon_key(K_LEFT); // from " S " to the last button, " A "
  memcon_key(K_ENTER);
  memcon_snap();
  memcon_key(K_ESC);
  EXPECT_EQ(choose_drive(0), 27);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  expect_golden_text("drive-retry-prompt", memcon_snaps()[0]);
}

} // namespace
