// A DISK table filled from a real image (made with mkfs.fat and mtools): the case rules of its
// names, its kinds, the items' box and disk from the label, "." left out and ".." first,
// directories entered and left (also one whose name has an extension), the full table with
// its warning, and the table as drawn.
#include "diskette/drives.h"
#include "fat_images.h"
#include "panel_fixture.h"

namespace {

constexpr uint16_t K_ENTER = 0x1C0D;

struct DiskTable : PanelFixture {
  std::string img;
  void SetUp() override {
    PanelFixture::SetUp();
    bare_panels();
    img = dir.file("a.img");
    make_image(img, 1440);
    set_label(img, "BOX1@@DSK1@");
    put_file(img, "README.TXT", 1234, "2003-01-05 10:47:58");
    put_file(img, "COMMAND.COM", 54645, "1993-05-31 06:00:00");
    put_file(img, "NOEXT", 7);
    put_file(img, "HIDDEN.SYS", 22);
    shell("mattrib -i " + shq(img) + " +h ::/HIDDEN.SYS");
    put_file(img, "IO.SYS", 40566);
    shell("mattrib -i " + shq(img) + " +s ::/IO.SYS");
    make_dir(img, "GAMES");
    put_file(img, "GAMES/DOOM.EXE", 700000);
    make_dir(img, "GAMES/OLD");
    make_dir(img, "SECRET");
    shell("mattrib -i " + shq(img) + " +h ::/SECRET");
    make_dir(img, "DATA.OLD");
    put_file(img, "DATA.OLD/NOTES.TXT", 77);
    drive_map('A', img.c_str());
    as_disk(0);
  }
  void TearDown() override {
    drive_map('A', "");
    PanelFixture::TearDown();
  }
  // Panel nt as the drive choice leaves it for drive A with the label BOX1@@DSK1@.
  void as_disk(int nt) {
    inf[nt].drive = 'A';
    inf[nt].nr = rows - 6;
    put_field(inf[nt].label, 11, "BOX1  DSK1");
  }
  std::string listed(int nt) {
    std::string s;
    for (int i = 0; i < inf[nt].load; i++) {
      const ITEM_STRU& it = tab[nt][i];
      s += std::string(it.name, 8) + "." + std::string(it.ext, 3) + " " +
           (it.attr == ATTR_PART     ? "part"
            : it.attr == ATTR_HIDDEN ? "hidden"
                                     : "file") +
           "\n";
    }
    return s;
  }
};

TEST_F(DiskTable, TheRootFollowsTheCaseRulesAndSortsByKind) {
  fill_buff(0);
  EXPECT_EQ(listed(0), "DATA    .OLD part\n"
                       "GAMES   .    part\n"
                       "Hidden  .sys hidden\n"
                       "Io      .sys hidden\n"
                       "SECRET  .    hidden\n" // a directory: upper case
                       "command .com file\n"
                       "noext   .    file\n"
                       "readme  .txt file\n");
  const ITEM_STRU& readme = tab[0][7];
  EXPECT_EQ(readme.date.x.yer + 1980, 2003);
  EXPECT_EQ(readme.date.x.mon, 1);
  EXPECT_EQ(readme.date.x.day, 5);
  EXPECT_EQ(readme.time.x.hou, 10);
  EXPECT_EQ(readme.time.x.min, 47);
  EXPECT_EQ(readme.time.x.sec, 29);
  EXPECT_EQ(int32_t(readme.size), 1234);
  EXPECT_EQ(readme.color, COLOR_PLAIN);
  EXPECT_EQ(readme.ndsk, 1);
  for (int i = 0; i < inf[0].load; i++) {
    EXPECT_EQ(std::string(tab[0][i].box, 6), "BOX1  ");
    EXPECT_EQ(std::string(tab[0][i].disk, 5), "DSK1 ");
    EXPECT_EQ(std::string(tab[0][i].info, 60), std::string(60, ' '));
  }
}

TEST_F(DiskTable, ASubdirectoryShowsDotDotFirstAndNoDot) {
  path(0, "\\GAMES");
  fill_buff(0);
  EXPECT_EQ(listed(0), "..      .    part\n"
                       "OLD     .    part\n"
                       "doom    .exe file\n");
  path(0, "\\GAMES\\OLD");
  fill_buff(0);
  EXPECT_EQ(listed(0), "..      .    part\n");
}

TEST_F(DiskTable, ADirectoryThatIsNotThereGivesAnEmptyTableAndNoWord) {
  path(0, "\\NOWHERE");
  fill_buff(0); // a warning would wait for a key that is not queued
  EXPECT_EQ(inf[0].load, 0);
  drive_map('A', dir.file("gone.img").c_str());
  path(0, "");
  fill_buff(0);
  EXPECT_EQ(inf[0].load, 0);
}

TEST_F(DiskTable, DirectoriesAreEnteredWithTheirExtensionAndLeft) {
  fill_buff(0);
  show_active(0);
  inf[0].csp = 1; // GAMES
  enter(0);
  EXPECT_EQ(std::string(inf[0].path, 6), "\\GAMES");
  enter(0);       // ".." is under the bar
  inf[0].csp = 0; // DATA.OLD
  enter(0);
  EXPECT_EQ(std::string(inf[0].path, 9), "\\DATA.OLD");
  EXPECT_EQ(listed(0), "..      .    part\n"
                       "notes   .txt file\n");
  expect_golden("disk-table-directory-with-extension");
  enter(0);
  EXPECT_EQ(std::string(inf[0].path, 79), std::string(79, ' '));
  EXPECT_EQ(inf[0].cap + inf[0].csp, 0) << "the bar is back on DATA.OLD";
}

TEST_F(DiskTable, TheRootAsDrawn) {
  fill_buff(0);
  show_active(0);
  expect_golden("disk-table-root");
}

TEST_F(DiskTable, ADirectoryOfMoreThan576EntriesFillsTheTableAndWarnsOnce) {
  make_dir(img, "BIG");
  shell("cd " + shq(dir.path.string()) + " && mkdir many && cd many && for i in $(seq 1 600); " +
        "do echo $i > F$i.TXT; done && mcopy -i ../a.img F*.TXT ::/BIG/");
  path(0, "\\BIG");
  memcon_snap();
  memcon_key(K_ENTER); // " Ok "
  fill_buff(0);
  EXPECT_EQ(inf[0].load, 576);
  EXPECT_EQ(memcon_keys_left(), 0);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  EXPECT_NE(memcon_snaps()[0].find("to allocate more then 576 items"), std::string::npos);
  EXPECT_EQ(std::string(tab[0][0].name, 8), "..      ");
}

// A directory whose chain of clusters breaks off after its first sector (the FAT marks the
// cluster bad): the table lists the entries before the break and a warning says why, so that
// a Copy of them is not taken for the whole directory.
TEST_F(DiskTable, ADirectoryThatBreaksOffSaysSoAndListsWhatCameBefore) {
  std::string cut = dir.file("cut.img");
  make_image(cut, 1440);
  make_dir(cut, "BROKEN");
  for (int i = 101; i <= 120; i++) put_file(cut, "BROKEN/F" + std::to_string(i) + ".TXT");
  long entry = root_entry(cut, "BROKEN     ");
  ASSERT_GE(entry, 0);
  std::vector<unsigned char> b = file_bytes(cut);
  unsigned cluster = le16(&b[static_cast<size_t>(entry) + 26]);
  for (long fat : {512L, 512L + 9 * 512L}) { // both copies: the cluster is bad, 0FF7h
    long at = fat + cluster * 3 / 2;
    unsigned char lo = b[static_cast<size_t>(at)], hi = b[static_cast<size_t>(at) + 1];
    if (cluster % 2 == 0)
      patch(cut, at, {0xF7, static_cast<unsigned char>((hi & 0xF0) | 0x0F)});
    else
      patch(cut, at, {static_cast<unsigned char>((lo & 0x0F) | 0x70), 0xFF});
  }
  drive_map('A', cut.c_str());
  path(0, "\\BROKEN");
  memcon_snap();
  memcon_key(K_ENTER); // " Ok "
  fill_buff(0);
  EXPECT_EQ(memcon_keys_left(), 0);
  ASSERT_EQ(memcon_snaps().size(), 1u);
  EXPECT_NE(memcon_snaps()[0].find("The directory breaks off"), std::string::npos)
      << memcon_snaps()[0];
  EXPECT_NE(memcon_snaps()[0].find("bad sector"), std::string::npos) << memcon_snaps()[0];
  EXPECT_EQ(inf[0].load, 15) << "\"..\" and the 14 files of the first sector, after . and ..";
}

} // namespace
