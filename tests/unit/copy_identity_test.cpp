// Copy from a diskette's table made from real FAT images (mkfs.fat and mtools) with serial
// numbers: the identity kept, the question when a diskette with the same labels and another
// serial comes, and " Update " of the part that holds this diskette when its whole root is
// copied onto it again.
#include "commands/commands.h"
#include "commands_fixture.h"
#include "diskette/drives.h"
#include "fat_images.h"
#include "fbd_run.h"
#include "screen/keyboard.h"

#ifdef TAVORN_FBD_BIN

namespace {

struct CopyIdentity : CommandTest {
  std::string one = dir.file("one.img"), two = dir.file("two.img");
  void SetUp() override {
    make_twin_diskettes(one, two);
    make_dir(one, "SUB");
    drive_map('B', "");
  }
  void TearDown() override {
    CommandTest::TearDown();
    drive_map('A', "");
  }
  int active = 1;
  // Drive A holds img; the left panel lists it and takes the focus.
  void show(const std::string& img) {
    drive_map('A', img.c_str());
    keys({K_RIGHT, K_ENTER});
    active = dispatch_key(KC_ALT_F1, active);
    if (active != 0) active = dispatch_key(KC_TAB, active);
    EXPECT_EQ(0, active);
  }
  void select_files() {
    keys({K_ENTER}); // the mask *.*
    run(KC_PLUS, 0);
  }
};

TEST_F(CopyIdentity, AnotherDisketteWithTheSameLabelsIsAskedAboutAndItsSerialKept) {
  start();
  show(one);
  select_files();
  keys({K_ENTER, K_RIGHT, K_ENTER}); // " Copy " to the root; " All " to the note question
  run(KC_F5, 0);
  EXPECT_EQ(live("\\[DISKS]"), (std::vector<std::string>{"..", "1A2B3C4D"}));
  EXPECT_NE(field(rec("\\[DISKS]", "1A2B3C4D").info, 60).find("serial 1A2B-3C4D, "),
            std::string::npos);

  show(two);
  memcon_snap();
  keys({K_RIGHT, K_ENTER}); // " Cancel "
  run(KC_F5, 0);
  const std::string& asked = memcon_snaps().back();
  EXPECT_NE(asked.find("another diskette already carries BOX1 DSK04:"), std::string::npos) << asked;
  EXPECT_NE(asked.find("serial 1A2B-3C4D, this one 5E6F-7081"), std::string::npos) << asked;
  EXPECT_EQ(-1, [&] {
    for (const std::string& n : live(""))
      if (n == "other.txt") return 0;
    return -1;
  }());

  keys({K_ENTER});                   // " Copy " all the same
  keys({K_ENTER, K_RIGHT, K_ENTER}); // the single item to the root; " All "
  run(KC_F5, 0);
  EXPECT_EQ(40, int(rec("", "other", "txt").size));
  EXPECT_EQ(live("\\[DISKS]"), (std::vector<std::string>{"..", "1A2B3C4D", "5E6F7081"}));
}

TEST_F(CopyIdentity, UpdateBringsThePartOfThisDisketteUpToDateAfterOneQuestion) {
  std::vector<FILE_ZAP> theirs = {item_rec("", "theirs", "txt", "BOX7", "DSK01")};
  start(theirs);
  show(one);
  select_files();
  keys({K_ENTER, K_RIGHT, K_ENTER});
  run(KC_F5, 0);
  EXPECT_EQ(live(""), (std::vector<std::string>{"theirs.txt", "gone.txt", "grow.txt", "keep.txt",
                                                "[DISKS]"}));

  shell("mdel -i " + shq(one) + " ::/GONE.TXT");
  put_file(one, "GROW.TXT", 3000, "1996-02-02 11:00:00");
  put_file(one, "NEW.TXT", 50, "1996-02-02 11:00:00");
  show(one);
  select_files();
  memcon_snap();
  keys({K_DOWN, K_RIGHT, K_ENTER}); // from the field to the buttons, " Update "
  memcon_snap();
  keys({K_ENTER}); // " Update " again in the question
  run(KC_F5, 0);
  EXPECT_NE(memcon_snaps()[0].find(" Update "), std::string::npos) << memcon_snaps()[0];
  const std::string& asked = memcon_snaps()[1];
  EXPECT_NE(asked.find("1 new, 1 changed, 1 removed, 1 unchanged"), std::string::npos) << asked;
  EXPECT_EQ(live(""),
            (std::vector<std::string>{"theirs.txt", "grow.txt", "keep.txt", "[DISKS]", "new.txt"}));
  EXPECT_EQ(3000, int(rec("", "grow", "txt").size));

  // Part of the root only, or another part: no " Update " to offer.
  show(one);
  keys({K_ENTER});
  run(KC_PLUS, 0);
  toggle_item(0, index_of(0, "keep.txt"));
  memcon_snap();
  keys({K_ESC});
  run(KC_F5, 0);
  EXPECT_EQ(memcon_snaps().back().find(" Update "), std::string::npos) << memcon_snaps().back();
}

} // namespace

#endif
