// Choosing a panel's source: the catalog with " S ", and a drive that cannot be read, which
// leads to the red retry prompt where the user retries, names another drive, takes the catalog
// or gives up.
#include "app/startup.h"
#include "app/tavorn.h"
#include "commands/commands.h"
#include "diskette/drives.h"
#include "drive_ui/drive_choice.h"
#include "fat_images.h"
#include "panels/panel_model.h"
#include "platform/memory_console.h"
#include "platform/system.h"
#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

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

TEST_F(DriveChoice, ALetterChoosesItsButtonAtOnce) {
  make_image("a.img", 1440);
  drive_map('A', "a.img");
  drive_map('B', "b.img");
  make_image("b.img", 720);
  // The letter answers whichever button the bar is on; B only where a second drive is fitted.
  struct Case {
    char typed;
    unsigned char got;
  } cases[] = {{'s', 'S'}, {'S', 'S'}, {'a', 'A'}, {'A', 'A'}, {'b', 'B'}, {'B', 'B'}};
  for (const Case& c : cases) {
    memcon_key(K_RIGHT);
    memcon_key(letter(c.typed));
    // A label is offered for either image: declined.
    if (c.got != 'S') memcon_key(K_ESC);
    EXPECT_EQ(choose_drive(0), c.got) << c.typed;
    EXPECT_EQ(memcon_keys_left(), 0) << c.typed;
  }
  drive_map('B', "");
  memcon_key(letter('b')); // no second drive: B does nothing, Esc cancels
  memcon_key(K_ESC);
  EXPECT_EQ(choose_drive(0), 27);
}

// The retry prompt's second line says why the drive could not be read.
TEST_F(DriveChoice, TheRetryPromptNamesTheReason) {
  make_image("good.img", 1440);
  std::FILE* z = std::fopen("zeros.img", "wb");
  for (int i = 0; i < 4096; i++) std::fputc(0, z);
  std::fclose(z);
  make_image("short.img", 1440);
  ASSERT_EQ(truncate("short.img", 512), 0);
  // Its boot sector and FATs whole, its root directory (sectors 19 to 32, 16 entries each) cut
  // off in its second sector: a listing would stop there, short of the 17th file.
  make_image("rootcut.img", 1440);
  for (int i = 1; i <= 17; i++) put_file("rootcut.img", "F" + std::to_string(100 + i) + ".TXT");
  ASSERT_EQ(truncate("rootcut.img", 20 * 512 + 100), 0);
  // An ImageDisk file whose record of sector 1 (the second of track 0) says its data could not
  // be read: the record's type byte 00h in place of type 01h and its 512 bytes.
  make_image("raw.img", 360);
  dsktrans_to("raw.img", "bad.imd", "imd");
  std::vector<unsigned char> imd = file_bytes("bad.imd");
  size_t track = static_cast<size_t>(std::find(imd.begin(), imd.end(), 0x1A) - imd.begin()) + 1;
  size_t second = track + 5 + imd[track + 3] + 1 + 512;
  ASSERT_EQ(imd[track + 5], 1); // the map starts with sector 1, whose record is data
  ASSERT_EQ(imd[second], 1) << "the record of sector 2 holds its data";
  imd.erase(imd.begin() + static_cast<long>(second) + 1,
            imd.begin() + static_cast<long>(second) + 513);
  imd[second] = 0;
  std::ofstream("bad.imd", std::ios::binary)
      .write(reinterpret_cast<const char*>(imd.data()), static_cast<long>(imd.size()));
  struct Case {
    const char* image;
    const char* reason;
  } cases[] = {
      {"disk-a.img", "disk-a.img: no such file"},
      {"", "the drive holds no diskette"},
      {"zeros.img", "not a FAT diskette"},
      {"short.img", "the image ends before sector 1"},
      {"rootcut.img", "the image ends before sector 20"},
      {"bad.imd", "bad sector 1"},
  };
  for (const Case& c : cases) {
    drive_map('A', c.image);
    size_t before = memcon_snaps().size();
    for (uint16_t k : {K_RIGHT, K_ENTER}) memcon_key(k);
    memcon_snap();
    memcon_key(K_ESC);
    EXPECT_EQ(choose_drive(0), 27) << c.image;
    ASSERT_EQ(memcon_snaps().size(), before + 1);
    const std::string& s = memcon_snaps().back();
    // The line under "Can't read the disk", centred, in the window's white on red.
    std::string line = dump_text_row(s, 8);
    size_t at = line.find(c.reason);
    EXPECT_NE(at, std::string::npos) << c.image << "\n" << s;
    EXPECT_NE(dump_text_row(s, 7).find("Can't read the disk in drive A:"), std::string::npos);
    if (at != std::string::npos) {
      EXPECT_EQ(dump_attr_row(s, 8).substr(at, 3), "rrr") << c.image;
    }
  }
}

TEST_F(DriveChoice, AnImageThatMayNotBeReadSaysSo) {
  make_image("locked.img", 1440);
  chmod("locked.img", 0);
  int r = as_ordinary_user(dir.path.string(), [] {
    drive_map('A', "locked.img");
    unsigned char s[512];
    return abs_read(0, 1, s) != 0 && drive_error_reason(0, 66) == "permission denied" ? 0 : 1;
  });
  EXPECT_EQ(r, 0);
}

TEST_F(DriveChoice, ALongReasonIsCutAtItsStart) {
  std::string path = "/nonexistent/" + std::string(80, 'x') + ".img";
  drive_map('A', path.c_str());
  unsigned char s[512];
  ASSERT_NE(abs_read(0, 1, s), 0);
  std::string r = drive_error_reason(0, 66);
  EXPECT_EQ(r.size(), 66u);
  EXPECT_EQ(r.substr(0, 3), "...");
  EXPECT_EQ(r.substr(r.size() - 19), "x.img: no such file");
}
