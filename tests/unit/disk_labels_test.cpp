// A diskette's label through the drive choice and the label dialogs, on images made with
// mkfs.fat and mtools: the box and disk names read from it, the label offered to a diskette
// without one, edited and deleted in place (checked with mlabel, fsck.fat and byte for byte),
// and the retry prompt that leads from an unreadable drive to another.
#include "app/startup.h"
#include "app/tavorn.h"
#include "diskette/drives.h"
#include "diskette/volume_label.h"
#include "drive_ui/drive_choice.h"
#include "fat_images.h"
#include "panels/panel_model.h"
#include "platform/memory_console.h"
#include "platform/system.h"
#include "test_support.h"

#include <cstring>

namespace {

constexpr uint16_t K_ENTER = 0x1C0D, K_ESC = 0x011B, K_RIGHT = 0x4D00, K_DEL = 0x5300;
constexpr int KC_ALT_F1 = 104;

struct Labels : ::testing::Test {
  TempDir dir;
  std::string img = dir.file("a.img");
  int mode = 0;
  void SetUp() override {
    memcon_install();
    clock_set({1996, 3, 4, 5, 6, 8, 0});
    drive_map('B', "");
    make_image(img, 1440);
    put_file(img, "README.TXT");
    drive_map('A', img.c_str());
    ASSERT_EQ(start_tavorn(&mode), 1);
  }
  void TearDown() override {
    stop_tavorn(mode);
    drive_map('A', "");
    drive_map('B', "");
    clock_real();
  }
  std::string panel_label(int nt) { return std::string(inf[nt].label, 11); }
  static void type(const std::string& text) {
    memcon_keys(text);
    memcon_key(K_ENTER);
  }
  // Clears a field of n characters: Del n times at its first position.
  static void clear_field(int n) {
    for (int i = 0; i < n; i++) memcon_key(K_DEL);
  }
  // " A " in the drive dialog, the second of " S ", " A ".
  static void pick_a() {
    memcon_key(K_RIGHT);
    memcon_key(K_ENTER);
  }
  // Alt+F1 and " A ": the left panel lists drive A.
  void choose_a() {
    pick_a();
    dispatch_key(KC_ALT_F1, 1);
  }
  static bool snap_has(size_t i, const std::string& text) {
    return i < memcon_snaps().size() && memcon_snaps()[i].find(text) != std::string::npos;
  }
};

TEST_F(Labels, TheLabelGivesThePanelAndItsItemsTheirBoxAndDisk) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  for (Case c : {Case{"BOX1@@DSK1@", "BOX1  DSK1 "}, Case{"DATA", "DATA       "}}) {
    SCOPED_TRACE(c.stored);
    set_label(img, c.stored);
    choose_a();
    EXPECT_EQ(inf[0].drive, 'A');
    EXPECT_EQ(panel_label(0), c.shown);
    ASSERT_EQ(inf[0].load, 1);
    EXPECT_EQ(std::string(tab[0][0].box, 6), std::string(c.shown, 6));
    EXPECT_EQ(std::string(tab[0][0].disk, 5), std::string(c.shown + 6, 5));
  }
}

TEST_F(Labels, ADisketteWithoutALabelIsOfferedOne) {
  struct Case {
    const char *box, *disk, *stored, *shown;
  };
  for (Case c : {Case{"ARCHIV", "00001", "ARCHIV00001", "ARCHIV00001"},
                 Case{"BOX", "D1", "BOX@@@D1@@@", "BOX   D1   "}}) {
    SCOPED_TRACE(c.stored);
    make_image(img, 1440);
    drive_map('A', img.c_str());
    size_t at = memcon_snaps().size();
    pick_a();
    memcon_snap();
    memcon_key(K_ENTER); // " Create "
    memcon_snap();
    type(c.box);
    memcon_snap();
    type(c.disk);
    EXPECT_EQ(choose_drive(0), 'A');
    EXPECT_TRUE(snap_has(at, "There is no lable on the diskette"));
    EXPECT_TRUE(snap_has(at, "Do you wish to create it ?"));
    EXPECT_TRUE(snap_has(at + 1, "Enter the box name where is your diskette"));
    EXPECT_TRUE(snap_has(at + 2, "Enter the name of this diskette"));
    EXPECT_EQ(panel_label(0), c.shown);
    EXPECT_EQ(mlabel_of(img), c.stored);
  }
}

TEST_F(Labels, CancellingTheNewLabelLeavesTheDisketteAlone) {
  std::vector<unsigned char> before = file_bytes(img);
  pick_a();
  memcon_key(K_RIGHT); // " Cancel "
  memcon_key(K_ENTER);
  EXPECT_EQ(choose_drive(0), 'A');
  EXPECT_EQ(panel_label(0), "           ");
  // Esc at the disk name, after a box name was typed.
  pick_a();
  memcon_key(K_ENTER);
  type("BOX");
  memcon_key(K_ESC);
  EXPECT_EQ(choose_drive(0), 'A');
  EXPECT_EQ(panel_label(0), "           ");
  EXPECT_EQ(file_bytes(img), before);
}

TEST_F(Labels, EditingRewritesOnlyTheLabelEntryAndTheBootSectorsCopy) {
  set_label(img, "BOX1@@DSK1@");
  choose_a();
  std::vector<unsigned char> before = file_bytes(img);
  memcon_snap();
  memcon_key(K_ENTER); // "  Edit  "
  clear_field(6);
  type("NEWBOX");
  clear_field(5);
  type("D2");
  work_disk_label(0, 0);
  EXPECT_TRUE(snap_has(0, "Do you wish to work with the"));
  EXPECT_TRUE(snap_has(0, "diskete's label ?"));
  EXPECT_TRUE(snap_has(0, "Edit    Delete   Cancel"));
  EXPECT_EQ(panel_label(0), "NEWBOXD2   ");
  EXPECT_EQ(mlabel_of(img), "NEWBOXD2@@@");
  std::vector<unsigned char> after = file_bytes(img);
  long root = root_entry(img, "NEWBOXD2@@@");
  ASSERT_GT(root, 0);
  for (long at : changed_bytes(before, after)) EXPECT_TRUE(label_byte(at, root)) << at;
  EXPECT_EQ(boot_label(img), "NEWBOXD2@@@");
  EXPECT_EQ(fsck_complaints(img), "");
}

TEST_F(Labels, EscAtTheDiskNameOfEditBlanksThePanelButNotTheDiskette) {
  set_label(img, "BOX1@@DSK1@");
  choose_a();
  std::vector<unsigned char> before = file_bytes(img);
  memcon_key(K_ENTER);
  type("X");
  memcon_key(K_ESC);
  work_disk_label(0, 0);
  EXPECT_EQ(panel_label(0), "           ");
  EXPECT_EQ(file_bytes(img), before);
}

TEST_F(Labels, ABoxNameBeginningWithCyrillicKhaIsNotTakenForADeletedEntry) {
  set_label(img, "BOX1@@DSK1@");
  choose_a();
  memcon_key(K_ENTER);
  clear_field(6);
  type("\xE5"); // х in code page 866, the byte that marks a deleted entry
  memcon_key(K_ENTER);
  work_disk_label(0, 0);
  char label[11];
  ASSERT_EQ(read_disk_label(0, label), 1);
  // Written upper-cased, as DOS keeps names: Х (95h), never the mark of a deleted entry.
  EXPECT_EQ(std::string(label, 11), "\x95     DSK1 ");
  EXPECT_EQ(panel_label(0), "\x95     DSK1 ");
}

TEST_F(Labels, ALabelIsWrittenUpperCasedAndWhatDosRefusesIsRefused) {
  struct {
    const char* box;
    const char* written; // "" when refused
  } cases[] = {
      {"arch", "ARCH  DSK1 "},
      {"a*b", ""},
      {"a?", ""},
      {"a.b", ""},
      {"a:b", ""},
      {"a\\b", ""},
      {"a|b", ""},
      {"a+b", ""},
      {"a\"b", ""},
      {"a[b]", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    set_label(img, "BOX1@@DSK1@");
    choose_a();
    memcon_key(K_ENTER); // " Edit "
    clear_field(6);
    type(c.box);
    memcon_key(K_ENTER); // the disk name as it was
    memcon_snap();
    if (!*c.written) memcon_key(K_ENTER); // " Ok " to the warning
    work_disk_label(0, 0);
    std::string want = *c.written ? c.written : "BOX1  DSK1 ";
    char label[11];
    ASSERT_EQ(read_disk_label(0, label), 1);
    EXPECT_EQ(std::string(label, 11), want);
    EXPECT_EQ(panel_label(0), want);
    EXPECT_EQ("", fsck_complaints(img));
    if (!*c.written) {
      EXPECT_NE(memcon_snaps().back().find("A label can't hold"), std::string::npos);
    }
  }
}

TEST_F(Labels, DeletingMarksTheEntryAndTheNextChoiceOffersANewLabel) {
  set_label(img, "BOX1@@DSK1@");
  choose_a();
  std::vector<unsigned char> before = file_bytes(img);
  memcon_key(K_RIGHT); // " Delete "
  memcon_key(K_ENTER);
  work_disk_label(0, 0);
  EXPECT_EQ(panel_label(0), "           ");
  EXPECT_EQ(mlabel_of(img), "");
  std::vector<unsigned char> after = file_bytes(img);
  long root = root_entry(img, "\xE5OX1@@DSK1@");
  ASSERT_GT(root, 0) << "the entry is marked deleted";
  for (long at : changed_bytes(before, after)) EXPECT_TRUE(label_byte(at, root)) << at;
  EXPECT_EQ(boot_label(img), "NO NAME    ");
  EXPECT_EQ(fsck_complaints(img), "");

  pick_a();
  memcon_snap();
  memcon_key(K_ESC); // the creation question
  EXPECT_EQ(choose_drive(0), 'A');
  EXPECT_TRUE(snap_has(0, "There is no lable on the diskette"));
}

TEST_F(Labels, TheLabelDialogOffersCreationWhenThereIsNone) {
  pick_a();
  memcon_key(K_ESC); // the creation question at the drive choice
  dispatch_key(KC_ALT_F1, 1);
  memcon_snap();
  memcon_key(K_ENTER); // " Create " of the label dialog
  memcon_snap();
  memcon_key(K_ENTER); // " Create " of the creation question
  type("MYBOX");
  type("DISK9");
  work_disk_label(0, 0);
  EXPECT_TRUE(snap_has(0, "diskete's label ?"));
  EXPECT_TRUE(snap_has(0, "Create") && snap_has(0, "Cancel") && !snap_has(0, "Delete   Cancel"));
  EXPECT_TRUE(snap_has(1, "There is no lable on the diskette"));
  EXPECT_EQ(panel_label(0), "MYBOX DISK9");
  EXPECT_EQ(mlabel_of(img), "MYBOX@DISK9");
}

TEST_F(Labels, AWriteThatFailsLeavesTheNamesWithoutAtSigns) {
  // The panel holds a label the diskette no longer has: removed by another tool meanwhile.
  put_field(inf[0].label, 11, "BOX1  DSK1");
  inf[0].drive = 'A';
  type("");
  type("");
  edit_disk_label(0, 0);
  EXPECT_EQ(panel_label(0), "BOX1  DSK1 ");
  del_disk_label(0, 0);
  EXPECT_EQ(panel_label(0), "BOX1  DSK1 ");
  EXPECT_EQ(mlabel_of(img), "");
}

TEST_F(Labels, TheRetryPromptLeadsToAnotherDrive) {
  drive_map('A', dir.file("missing.img").c_str());
  std::string b = dir.file("b.img");
  make_image(b, 720);
  set_label(b, "BEE@@@DISK2");
  drive_map('B', b.c_str());
  // " A " (the second of " S ", " A ", " B "); the prompt: b and Enter.
  memcon_key(K_RIGHT);
  memcon_key(K_ENTER);
  memcon_snap();
  memcon_keys("b");
  memcon_key(K_ENTER);
  EXPECT_EQ(choose_drive(0), 'B');
  EXPECT_TRUE(snap_has(0, "Can't read the disk in drive A:"));
  EXPECT_EQ(panel_label(0), "BEE   DISK2");
}

} // namespace
