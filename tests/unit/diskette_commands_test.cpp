// Label (F2) and Copy (F5) on a diskette's table made from a real FAT image (mkfs.fat and
// mtools): the label created puts its box and disk into every item and every copy, and the
// copies keep what the directory says of each file.
#include "commands/commands.h"
#include "commands_fixture.h"
#include "diskette/drives.h"
#include "fat_images.h"
#include "screen/keyboard.h"

namespace {

struct DisketteCommands : CommandTest {
  std::string img = dir.file("a.img");
  void SetUp() override {
    make_image(img, 1440);
    put_file(img, "README.TXT", 1234, "2003-01-05 10:47:58");
    put_file(img, "NOEXT", 7, "1995-06-07 12:34:56");
    put_file(img, "IO.SYS", 40566, "1993-05-31 06:00:00");
    shell("mattrib -i " + shq(img) + " +s ::/IO.SYS");
    make_dir(img, "GAMES");
    drive_map('B', "");
    drive_map('A', img.c_str());
  }
  void TearDown() override {
    CommandTest::TearDown();
    drive_map('A', "");
  }
  // Alt+F1 and " A ": the left panel lists drive A; Tab gives it the focus.
  void choose_a(bool offer_declined = false) {
    keys({K_RIGHT, K_ENTER});
    if (offer_declined) keys({K_ESC}); // the label offered to a diskette without one
    EXPECT_EQ(1, dispatch_key(KC_ALT_F1, 1));
    EXPECT_EQ(0, dispatch_key(KC_TAB, 1));
  }
};

TEST_F(DisketteCommands, LabelIsRefusedInABaseTable) {
  start();
  memcon_snap();
  keys({K_ENTER});
  run(KC_F2, 1);
  EXPECT_NE(memcon_snaps()[0].find("You can't work with the Label"), std::string::npos);
  EXPECT_NE(memcon_snaps()[0].find("at the BASE table"), std::string::npos);
}

TEST_F(DisketteCommands, ALabelCreatedGivesEveryItemAndEveryCopyItsBoxAndDisk) {
  start();
  choose_a(true);
  ASSERT_EQ("GAMES Io.sys noext readme.txt", names(0));
  EXPECT_EQ("", field(tab[0][3].box, 6));
  keys({K_ENTER, K_ENTER}); // " Create " of the label dialog, then of the creation question
  type("ARCHIV");
  type("00001");
  run(KC_F2, 0);
  EXPECT_EQ("ARCHIV00001", mlabel_of(img));
  for (int i = 0; i < inf[0].load; i++) {
    EXPECT_EQ("ARCHIV", std::string(tab[0][i].box, 6)) << i;
    EXPECT_EQ("00001", std::string(tab[0][i].disk, 5)) << i;
  }

  select(0, {"Io.sys", "readme.txt"});
  keys({K_ENTER, K_RIGHT, K_ENTER}); // the destination; " All " to the note question
  run(KC_F5, 0);
  // The diskette's identity goes to the part [DISKS].
  ASSERT_EQ(live(""), (std::vector<std::string>{"Io.sys", "readme.txt", "[DISKS]"}));
  FILE_ZAP io = rec("", "Io", "sys"), readme = rec("", "readme", "txt");
  EXPECT_EQ(ATTR_HIDDEN, io.attr);
  EXPECT_EQ(40566, int(io.size));
  EXPECT_EQ(ATTR_FILE, readme.attr);
  EXPECT_EQ(1234, int(readme.size));
  EXPECT_EQ(23, int(readme.date.x.yer));
  EXPECT_EQ(1, int(readme.date.x.mon));
  EXPECT_EQ(5, int(readme.date.x.day));
  EXPECT_EQ(10, int(readme.time.x.hou));
  EXPECT_EQ(47, int(readme.time.x.min));
  EXPECT_EQ(29, int(readme.time.x.sec));
  for (const FILE_ZAP& r : {io, readme}) {
    EXPECT_EQ("ARCHIV", field(r.box, 6));
    EXPECT_EQ("00001", field(r.disk, 5));
    EXPECT_EQ("", field(r.info, 60));
    EXPECT_EQ(1, int(r.ndsk));
  }
  EXPECT_EQ("[DISKS] Io.sys readme.txt", names(1));
}

TEST_F(DisketteCommands, ADirectoryUnderTheBarIsNotCopiedAndAFileIsNamedWithItsDot) {
  set_label(img, "BOX1@@DSK1@");
  start({item_rec("", "noext", "", "OLD", "OLD")});
  choose_a();
  run(KC_F5, 0); // GAMES under the bar: only the other panel refreshed
  EXPECT_EQ(live(""), std::vector<std::string>{"noext"});
  inf[0].csp = 2;                             // noext
  keys({K_ENTER, K_RIGHT, K_RIGHT, K_ENTER}); // the destination; " Skip " the note
  memcon_snap();
  keys({K_ENTER}); // " Overwrite "
  run(KC_F5, 0);
  EXPECT_NE(memcon_snaps().back().find("The item S:\\noext. "), std::string::npos);
  EXPECT_EQ("BOX1", field(rec("", "noext").box, 6));
  EXPECT_EQ("DSK1", field(rec("", "noext").disk, 5));
}

} // namespace
