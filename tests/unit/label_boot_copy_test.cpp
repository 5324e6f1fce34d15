// The boot sector's copy of the volume label, kept equal to the root directory's label by every
// label write (created, renamed, deleted; in the program and by tavorn-fbd add --label), on raw
// images and ImageDisk files: fsck.fat -n finds nothing to mend afterwards.
#include "commands_fixture.h"
#include "diskette/drive_media.h"
#include "diskette/drives.h"
#include "diskette/volume_label.h"
#include "fat_images.h"
#include "fbd_run.h"

#include <cstring>
#include <filesystem>

#ifdef TAVORN_FBD_BIN

namespace {

enum WRITE { CREATE, EDIT, DELETE, FBD_ADD };

struct LABEL_CASE {
  const char* what;
  WRITE write;
  bool imd;         // the diskette kept as an ImageDisk file
  const char* root; // the label mlabel reads afterwards, "" for none
  const char* boot; // the boot sector's copy afterwards
};

// What the program and the tool do to the diskette in drive A (box/disk.img or .imd).
void write_label(WRITE w) {
  char label[12];
  switch (w) {
  case CREATE:
    std::memcpy(label, "NEW   D1   ", 12);
    EXPECT_EQ(create_disk_label(0, label), 1) << drive_error_text(drive_error());
    break;
  case EDIT:
    EXPECT_EQ(set_disk_label(0, 0, "NEW@@@D1@@@"), 1) << drive_error_text(drive_error());
    break;
  case DELETE:
    EXPECT_EQ(set_disk_label(0, 0, "\xE5OX1@@DSK1@"), 1) << drive_error_text(drive_error());
    break;
  case FBD_ADD: {
    RUN r = run_fbd("add --label --box arch BASE.FBD 'S:\\A' box");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    break;
  }
  }
  drives_release();
}

struct LabelBootCopy : CommandTest {
  std::string raw = dir.file("raw.img"), back = dir.file("back.img");
  void TearDown() override {
    CommandTest::TearDown();
    drive_map('A', "");
  }
};

TEST_F(LabelBootCopy, EveryLabelWriteLeavesADisketteFsckFindsNothingToMendOn) {
  const LABEL_CASE cases[] = {
      {"created on a raw image", CREATE, false, "NEW@@@D1@@@", "NEW@@@D1@@@"},
      {"edited on a raw image", EDIT, false, "NEW@@@D1@@@", "NEW@@@D1@@@"},
      {"deleted on a raw image", DELETE, false, "", "NO NAME    "},
      {"written by tavorn-fbd add --label on a raw image", FBD_ADD, false, "ARCH@@00001",
       "ARCH@@00001"},
      {"created in an ImageDisk file", CREATE, true, "NEW@@@D1@@@", "NEW@@@D1@@@"},
      {"edited in an ImageDisk file", EDIT, true, "NEW@@@D1@@@", "NEW@@@D1@@@"},
      {"deleted in an ImageDisk file", DELETE, true, "", "NO NAME    "},
      {"written by tavorn-fbd add --label in an ImageDisk file", FBD_ADD, true, "ARCH@@00001",
       "ARCH@@00001"},
  };
  for (const LABEL_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.file("box"));
    std::filesystem::remove(base);
    std::filesystem::create_directory(dir.file("box"));
    make_image(raw, 1440);
    put_file(raw, "README.TXT");
    if (c.write == EDIT || c.write == DELETE) set_label(raw, "BOX1@@DSK1@");
    ASSERT_EQ(boot_label(raw),
              c.write == EDIT || c.write == DELETE ? "BOX1@@DSK1@" : "NO NAME    ");
    std::string disk = dir.file(c.imd ? "box/disk.imd" : "box/disk.img");
    if (c.imd)
      dsktrans_to(raw, disk, "imd");
    else
      std::filesystem::copy_file(raw, disk);
    drive_map('A', disk.c_str());
    write_label(c.write);
    if (c.imd)
      dsktrans_to(disk, back, "raw");
    else
      std::filesystem::copy_file(disk, back, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(mlabel_of(back), c.root);
    EXPECT_EQ(boot_label(back), c.boot);
    EXPECT_EQ(fsck_complaints(back), "");
    EXPECT_EQ(shell_status("fsck.fat -n " + shq(back) + " >/dev/null 2>&1"), 0);
    // Of the boot sector, the copy alone changed.
    std::vector<unsigned char> was = file_bytes(raw), now = file_bytes(back);
    for (long at : changed_bytes(was, now)) {
      if (at < 512) {
        EXPECT_TRUE(at >= BS_VOLUME_LABEL && at < BS_VOLUME_LABEL + 11) << at;
      }
    }
  }
}

// A boot sector of DOS 3, without the extended signature, keeps no copy: it is left as it was.
TEST_F(LabelBootCopy, ABootSectorWithoutTheExtendedSignatureIsNotWritten) {
  make_image(raw, 1440);
  set_label(raw, "BOX1@@DSK1@");
  patch(raw, BS_EXT_SIGNATURE, {0});
  std::vector<unsigned char> was = file_bytes(raw);
  drive_map('A', raw.c_str());
  ASSERT_EQ(set_disk_label(0, 0, "NEW@@@D1@@@"), 1) << drive_error_text(drive_error());
  drives_release();
  EXPECT_EQ(mlabel_of(raw), "NEW@@@D1@@@");
  std::vector<unsigned char> now = file_bytes(raw);
  EXPECT_TRUE(std::equal(was.begin(), was.begin() + 512, now.begin()));
  long entry = root_entry(raw, "NEW@@@D1@@@");
  ASSERT_GT(entry, 0);
  for (long at : changed_bytes(was, now)) EXPECT_TRUE(at >= entry && at < entry + 11) << at;
}

} // namespace

#endif
