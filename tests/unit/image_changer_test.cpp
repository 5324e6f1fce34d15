// The image changer: which files a folder of images stands for and in what order, and what
// Ctrl+PgDn does to the panels: the other panel showing the same drive follows the new image,
// a panel showing the catalog is left alone, and a drive of one image only beeps.
#include "commands_fixture.h"
#include "diskette/drive_images.h"
#include "diskette/drives.h"
#include "diskette/image_files.h"
#include "fat_images.h"
#include "screen/keyboard.h"

#include <algorithm>

namespace {

TEST(ImageFiles, NamesSortInNaturalOrder) {
  std::vector<std::string> names{"disk10.img", "Disk2.img", "disk1.img", "disk02b.img",
                                 "disk02.img", "box.img",   "disk9.IMA", "disk010.img"};
  std::sort(names.begin(), names.end(), natural_less);
  // Equal in natural order, Disk2 and disk02 (and disk010 and disk10) go byte by byte.
  EXPECT_EQ(names,
            (std::vector<std::string>{"box.img", "disk1.img", "Disk2.img", "disk02.img",
                                      "disk02b.img", "disk9.IMA", "disk010.img", "disk10.img"}));
}

TEST(ImageFiles, AFolderStandsForItsImageFilesOnly) {
  TempDir dir;
  for (const char* f : {"d3.img", "d1.IMA", "d2.vfd", "d4.flp", "d5.Dsk", "notes.txt", "img",
                        ".hidden.img", "d6.img.bak"})
    std::ofstream(dir.file(f)) << "x";
  std::filesystem::create_directory(dir.file("sub.img"));
  std::filesystem::create_symlink(dir.file("d3.img"), dir.file("d7.img"));
  std::filesystem::create_symlink(dir.file("gone"), dir.file("d8.img"));
  std::vector<std::string> got;
  ASSERT_EQ(folder_images(dir.path.string(), &got), 0);
  std::string p = dir.path.string() + "/";
  EXPECT_EQ(got, (std::vector<std::string>{p + "d1.IMA", p + "d2.vfd", p + "d3.img", p + "d4.flp",
                                           p + "d5.Dsk", p + "d7.img"}));
  EXPECT_EQ(folder_images(dir.file("none"), &got), -1);
}

struct Changer : CommandTest {
  std::string one = dir.file("one.img"), two = dir.file("two.img");
  void SetUp() override {
    make_image(one, 1440);
    set_label(one, "BOX1@@DSK01");
    put_file(one, "ONE.TXT");
    make_dir(one, "GAMES");
    make_image(two, 1440);
    set_label(two, "BOX1@@DSK02");
    put_file(two, "TWO.TXT");
    drive_map('B', "");
    drive_map('A', one.c_str());
    drive_add_image('A', two.c_str());
  }
  void TearDown() override {
    CommandTest::TearDown();
    drive_map('A', "");
  }
  // Panel nt shows drive A as its choice leaves it; the bar on `at`.
  void on_a(int nt, int at = 0) {
    keys({K_RIGHT, K_ENTER});
    dispatch_key(nt == 0 ? KC_ALT_F1 : KC_ALT_F2, 1);
    inf[nt].csp = at;
  }
};

TEST_F(Changer, TheOtherPanelOnTheSameDriveFollowsTheNewImage) {
  start();
  on_a(0);
  on_a(1);
  enter(1); // into GAMES
  ASSERT_EQ("..", names(1));
  activate(0);
  int tones = tones_sounded();
  EXPECT_EQ(0, dispatch_key(KC_CTRL_PGDN, 0));
  EXPECT_EQ("two.txt", names(0));
  EXPECT_EQ("two.txt", names(1));
  EXPECT_EQ("DSK02", std::string(inf[1].label + 6, 5));
  EXPECT_EQ("", field(inf[1].path, 79));
  EXPECT_EQ(PF_CREATED | PF_SHOWN, inf[1].flagm & (PF_CREATED | PF_SHOWN | PF_ACTIVE));
  EXPECT_EQ(PF_ACTIVE, inf[0].flagm & PF_ACTIVE);
  EXPECT_NE(memcon_row_text(22).find(" two.img 2/2 "), std::string::npos);
  EXPECT_EQ(tones, tones_sounded());
  EXPECT_EQ(0, dispatch_key(KC_CTRL_PGDN, 0)); // the end of the list
  EXPECT_EQ(tones + 1, tones_sounded());
  EXPECT_EQ(1, drive_image_place(0));
}

TEST_F(Changer, APanelOnTheCatalogIsLeftAloneAndADriveOfOneImageBeeps) {
  start();
  int tones = tones_sounded();
  std::string before = memcon_dump();
  EXPECT_EQ(1, dispatch_key(KC_CTRL_PGDN, 1));
  EXPECT_EQ(before, memcon_dump());
  EXPECT_EQ(tones, tones_sounded());
  EXPECT_EQ(0, drive_image_place(0));

  drive_map('A', one.c_str());
  on_a(0);
  activate(0);
  EXPECT_EQ(0, dispatch_key(KC_CTRL_PGUP, 0));
  EXPECT_EQ(0, dispatch_key(KC_CTRL_PGDN, 0));
  EXPECT_EQ(tones + 2, tones_sounded());
  EXPECT_NE(memcon_row_text(22).find("═ one.img ═"), std::string::npos);
}

} // namespace
