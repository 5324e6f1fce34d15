// tavorn-fbd add run as users run it, on a box of real images (mkfs.fat and mtools) in a
// temporary folder: its lines and exit status, the records it writes compared with what Copy
// and Make part make of the same diskette in the program, a second run that changes nothing,
// the record another diskette put there left alone, the label written, the catalog in use,
// a failing write, and the command lines it refuses.
#include "commands/commands.h"
#include "commands_fixture.h"
#include "diskette/drives.h"
#include "fat_images.h"
#include "fbd_run.h"
#include "screen/keyboard.h"

#include <algorithm>
#include <sstream>

#ifdef TAVORN_FBD_BIN

namespace {

// A record as one comparable line; a part's date and time (the moment it was made) left out.
std::string line_of(const FILE_ZAP& r) {
  FILE_ZAP k = r;
  if (k.attr == ATTR_PART) k.date.w = k.time.w = 0;
  return std::string(reinterpret_cast<const char*>(&k), sizeof k);
}

std::vector<std::string> live_lines(const std::string& base) {
  std::vector<std::string> v;
  for (const FILE_ZAP& r : file_records(base))
    if (r.deleted != '*') v.push_back(line_of(r));
  std::sort(v.begin(), v.end());
  return v;
}

// box1/: disk1 labelled, with directories; disk2 without a label, with a README.TXT as disk1
// has; disk3 damaged; disk10 labelled. In natural order: disk1, disk2, disk3, disk10.
struct FbdAdd : CommandTest {
  std::string box = dir.file("box1");
  std::string img1 = box + "/disk1.img", img2 = box + "/disk2.img", img3 = box + "/disk3.img",
              img10 = box + "/disk10.img";
  void SetUp() override {
    std::filesystem::create_directory(box);
    make_image(img1, 1440);
    set_label(img1, "BOX1@@DSK01");
    put_file(img1, "README.TXT", 1234, "2003-01-05 10:47:58");
    put_file(img1, "NOEXT", 7, "1995-06-07 12:34:56");
    put_file(img1, "IO.SYS", 40566, "1993-05-31 06:00:00");
    shell("mattrib -i " + shq(img1) + " +s ::/IO.SYS");
    make_dir(img1, "GAMES");
    put_file(img1, "GAMES/DOOM.EXE", 700000, "1994-12-10 09:00:00");
    make_dir(img1, "GAMES/OLD");
    put_file(img1, "GAMES/OLD/WOLF3D.EXE", 1000, "1992-05-05 05:05:06");
    make_image(img2, 720);
    put_file(img2, "README.TXT", 99);
    put_file(img2, "TWO.TXT", 2);
    make_image(img3, 1440);
    put_file(img3, "THREE.TXT");
    patch(img3, BPB_SECTOR_BYTES, {0, 0}); // damaged: its boot sector says 0 bytes a sector
    make_image(img10, 1440);
    set_label(img10, "BOX1@@DSK10");
    put_file(img10, "TEN.TXT");
  }
  void TearDown() override {
    CommandTest::TearDown();
    drive_map('A', "");
  }
  std::vector<std::vector<unsigned char>> images() {
    return {file_bytes(img1), file_bytes(img2), file_bytes(img3), file_bytes(img10)};
  }
};

TEST_F(FbdAdd, ABoxIsCataloguedImageByImageAndADamagedImageIsPassedOver) {
  auto before = images();
  RUN r = run_fbd("add BASE.FBD 'S:\\BOX1' box1");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(r.out, "disk1.img  BOX1  DSK01  S:\\BOX1\\DSK01  7 items\n"
                   "disk2.img  BOX1  00002  S:\\BOX1\\00002  2 items\n"
                   "disk3.img  not catalogued: not a FAT volume\n"
                   "disk10.img  BOX1  DSK10  S:\\BOX1\\DSK10  1 item\n"
                   "4 images: 3 catalogued, 1 not catalogued; 10 items (10 new, 0 changed, 0 "
                   "removed, 0 unchanged), 0 skipped\n"
                   "Not catalogued:\n"
                   "  disk3.img  not a FAT volume\n");
  EXPECT_EQ("", r.err); // no progress bar where standard error is no terminal
  EXPECT_EQ(before, images()) << "an image was written without --label";

  EXPECT_EQ(live("\\BOX1"), (std::vector<std::string>{"..", "DSK01", "00002", "DSK10"}));
  EXPECT_EQ(live("\\BOX1\\DSK01\\GAMES\\OLD"), (std::vector<std::string>{"..", "wolf3d.exe"}));
  FILE_ZAP two = rec("\\BOX1\\00002", "two", "txt");
  EXPECT_EQ("BOX1", field(two.box, 6)); // the folder's name
  EXPECT_EQ("00002", field(two.disk, 5));
  EXPECT_EQ(0, run_fbd("check BASE.FBD").status);

  // Again: every record found in place and left as it was.
  std::string dump = run_fbd("dump BASE.FBD").out;
  r = run_fbd("add BASE.FBD 'S:\\BOX1' box1");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(r.out.find("10 items (0 new, 0 changed, 0 removed, 10 unchanged), 0 skipped"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(dump, run_fbd("dump BASE.FBD").out);
}

// The same diskette catalogued by hand in the program: Make part for BOX1, DSK01 and each
// directory, and in each directory's table + and Enter (every file), F5, Enter, " All ".
TEST_F(FbdAdd, TheRecordsAreThoseCopyAndMakePartMakeInTheProgram) {
  ASSERT_EQ(0, run_fbd("add ADD.FBD 'S:\\BOX1' box1/disk1.img").status);
  drive_map('A', img1.c_str());
  start();
  auto make_part = [&](const std::string& in, const char* name) {
    base_at(1, in);
    activate(1);
    type(name);
    run(KC_F7, 1);
  };
  auto copy_all = [&](const std::string& into) {
    base_at(1, into);
    activate(0);
    keys({K_ENTER}); // the mask *.*
    run(KC_PLUS, 0);
    keys({K_ENTER, K_RIGHT, K_ENTER}); // the destination; " All " to the note question
    run(KC_F5, 0);
  };
  auto enter_dir = [&](const char* name) {
    inf[0].csp = index_of(0, name);
    enter(0);
  };
  make_part("", "BOX1");
  make_part("\\BOX1", "DSK01");
  keys({K_RIGHT, K_ENTER});
  run(KC_ALT_F1, 1);
  copy_all("\\BOX1\\DSK01");
  make_part("\\BOX1\\DSK01", "GAMES");
  enter_dir("GAMES");
  copy_all("\\BOX1\\DSK01\\GAMES");
  make_part("\\BOX1\\DSK01\\GAMES", "OLD");
  enter_dir("OLD");
  copy_all("\\BOX1\\DSK01\\GAMES\\OLD");

  // Both keep the diskette's identity in [DISKS], stamped when each was made.
  std::vector<std::string> by_hand = live_lines(base), added = live_lines(dir.file("ADD.FBD"));
  auto identity = [](std::vector<std::string>* lines) {
    std::vector<std::string> kept;
    for (auto l = lines->begin(); l != lines->end();)
      if (l->compare(2, 8, "\\[DISKS]") == 0 || l->compare(81, 7, "[DISKS]") == 0) {
        kept.push_back(l->substr(0, 93) + l->substr(101));
        l = lines->erase(l);
      } else {
        ++l;
      }
    return kept;
  };
  std::vector<std::string> id_by_hand = identity(&by_hand), id_added = identity(&added);
  EXPECT_EQ(13u, added.size()); // BOX1, DSK01, GAMES and OLD with their "..", and 5 files
  EXPECT_EQ(by_hand, added);
  EXPECT_EQ(3u, id_added.size()); // the part [DISKS], its "..", and the diskette's record
  EXPECT_EQ(id_by_hand, id_added);
}

TEST_F(FbdAdd, FlatPutsEveryImageInThePartAndAnotherDiskettesRecordIsSkipped) {
  RUN r = run_fbd("add --flat BASE.FBD s:/flat/a box1/disk1.img box1/disk2.img");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(r.out, "disk1.img  BOX1  DSK01  S:\\FLAT\\A  7 items\n"
                   "disk2.img  BOX1  00002  S:\\FLAT\\A  1 item, 1 skipped\n"
                   "2 images: 2 catalogued, 0 not catalogued; 8 items (8 new, 0 changed, 0 "
                   "removed, 0 unchanged), 1 skipped\n"
                   "Skipped:\n"
                   "  disk2.img  S:\\FLAT\\A\\readme.txt: another diskette's record is there "
                   "(BOX1 DSK01)\n");
  EXPECT_EQ(live(""), (std::vector<std::string>{"FLAT", "[DISKS]"}));
  EXPECT_EQ(live("\\FLAT"), (std::vector<std::string>{"..", "A"}));
  EXPECT_EQ(1234, int(rec("\\FLAT\\A", "readme", "txt").size)); // disk1's, kept
  EXPECT_EQ("00002", field(rec("\\FLAT\\A", "two", "txt").disk, 5));

  std::string dump = run_fbd("dump BASE.FBD").out;
  r = run_fbd("add --flat BASE.FBD s:/flat/a box1/disk1.img box1/disk2.img");
  EXPECT_NE(r.out.find("1 skipped\nSkipped:\n  disk2.img  S:\\FLAT\\A\\readme.txt"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(dump, run_fbd("dump BASE.FBD").out);
}

TEST_F(FbdAdd, EveryDirectoryIsAPartUnlessItCannotBeOne) {
  make_dir(img10, "SECRET");
  shell("mattrib -i " + shq(img10) + " +h ::/SECRET");
  put_file(img10, "SECRET/KEY.TXT");
  std::string deep;
  for (char c = 'A'; c <= 'I'; c++) {
    deep += (deep.empty() ? "" : "/") + std::string(8, c);
    make_dir(img10, deep);
  }
  put_file(img10, deep + "/LOST.TXT");
  make_dir(box + "/disk1.img", "DOCS");
  write_records(base, {make_rec("", "BOX1", "", ATTR_PART), make_rec("\\BOX1", "..", "", ATTR_PART),
                       item_rec("\\BOX1", "GAMES", "", "OLD", "D1")});
  RUN r = run_fbd("add --flat BASE.FBD 'S:\\BOX1' box1/disk10.img box1/disk1.img");
  EXPECT_EQ(0, r.status) << r.err;
  // A hidden directory is a part as any other, its files inside.
  EXPECT_EQ(live("\\BOX1\\SECRET"), (std::vector<std::string>{"..", "key.txt"}));
  // The ninth level would make a path of more than 79 characters.
  std::string eighth = "\\BOX1";
  for (char c = 'A'; c <= 'H'; c++) eighth += "\\" + std::string(8, c);
  EXPECT_EQ(live(eighth), std::vector<std::string>{".."});
  EXPECT_NE(
      r.out.find("disk10.img  the directory \\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE"
                 "\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH\\IIIIIIII is left out because its path would be "
                 "longer than 79 characters\n"),
      std::string::npos)
      << r.out;
  // An item typed in where a directory's part would go: the directory is left out.
  EXPECT_NE(r.out.find("disk1.img  S:\\BOX1\\GAMES: an item is there (OLD D1), not a part; the "
                       "directory is left out\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(live("\\BOX1\\GAMES"), std::vector<std::string>{});
  EXPECT_EQ(live("\\BOX1\\DOCS"), std::vector<std::string>{".."});
}

TEST_F(FbdAdd, AChangedFileIsRewrittenInPlaceKeepingItsNote) {
  ASSERT_EQ(0, run_fbd("add BASE.FBD 'S:\\' box1/disk10.img").status);
  std::vector<FILE_ZAP> recs = records();
  auto ten = std::find_if(recs.begin(), recs.end(),
                          [](const FILE_ZAP& r) { return field(r.name, 8) == "ten"; });
  ASSERT_NE(ten, recs.end());
  put_field(ten->info, 60, "typed in tavorn");
  write_records(base, recs);
  put_file(img10, "TEN.TXT", 5555);
  RUN r = run_fbd("add BASE.FBD 'S:\\' box1/disk10.img");
  EXPECT_NE(r.out.find("1 item (0 new, 1 changed, 0 removed, 0 unchanged)"), std::string::npos)
      << r.out;
  ASSERT_EQ(recs.size(), records().size());
  FILE_ZAP now = rec("\\DSK10", "ten", "txt");
  EXPECT_EQ(5555, int(now.size));
  EXPECT_EQ("typed in tavorn", field(now.info, 60));
}

TEST_F(FbdAdd, LabelWritesTheGivenLabelAsTheProgramCreatesIt) {
  auto before = images();
  RUN r = run_fbd("add --label --box arch BASE.FBD 'S:\\A' box1");
  EXPECT_EQ(1, r.status); // disk3
  // The box ARCH has no diskette yet: the first number is its.
  EXPECT_NE(r.out.find("disk2.img  ARCH  00001  S:\\A\\00001  2 items\n"), std::string::npos)
      << r.out;
  EXPECT_EQ("ARCH@@00001", mlabel_of(img2));
  EXPECT_EQ("ARCH@@00001", boot_label(img2));
  EXPECT_EQ("", fsck_complaints(img2));
  std::vector<long> changed = changed_bytes(before[1], file_bytes(img2));
  long entry = root_entry(img2, "ARCH@@00001");
  ASSERT_GE(entry, 0);
  for (long at : changed) EXPECT_TRUE(label_byte(at, entry, 32)) << "byte " << at;
  EXPECT_EQ(before[0], file_bytes(img1)); // labelled: untouched
  EXPECT_EQ(before[2], file_bytes(img3)); // damaged: untouched
}

// The next image is read while one is stored; an image named twice is read again only after the
// label was written, so the second naming is the same diskette and changes nothing.
TEST_F(FbdAdd, AnImageNamedTwiceIsLabelledOnceAndFollowedTheSecondTime) {
  std::filesystem::create_symlink(img2, dir.file("again.img"));
  RUN r =
      run_fbd("add --label --box arch BASE.FBD 'S:\\A' box1/disk2.img box1/disk2.img again.img");
  EXPECT_EQ(0, r.status) << r.out << r.err;
  EXPECT_EQ("ARCH@@00001", mlabel_of(img2));
  std::string line = "disk2.img  ARCH  00001  S:\\A\\00001  2 items\n";
  size_t first = r.out.find(line);
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(line, first + 1), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("again.img  ARCH  00001  S:\\A\\00001  2 items\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("3 images: 3 catalogued, 0 not catalogued; 6 items (2 new, 0 changed, 0 "
                       "removed, 4 unchanged)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(0, run_fbd("check BASE.FBD").status);
}

TEST_F(FbdAdd, ACatalogInUseIsLeftAloneAndNothingIsWritten) {
  write_records(base, {make_rec("", "OLD")});
  std::string bytes = read_file(base);
  int held = openf("BASE.FBD");
  ASSERT_GE(held, 0);
  RUN r = run_fbd("add --label BASE.FBD 'S:\\BOX1' box1");
  closef(held);
  EXPECT_EQ(1, r.status);
  EXPECT_NE(r.err.find("BASE.FBD: in use by a running tavorn; nothing written"), std::string::npos)
      << r.err;
  EXPECT_EQ(bytes, read_file(base));
  EXPECT_EQ("", mlabel_of(img2));
}

TEST_F(FbdAdd, ACatalogThatArrivedAsBaseFbdInLowerCaseIsAddedTo) {
  write_records(dir.file("base.fbd"), {make_rec("", "OLD")});
  RUN r = run_fbd("add BASE.FBD 'S:\\' box1/disk10.img");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(r.err.find("BASE.FBD is missing; adding to base.fbd"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(base));
  // OLD, DSK10 and its "..", ten.txt, and [DISKS], its ".." and the diskette's identity
  EXPECT_EQ(7u, file_records(dir.file("base.fbd")).size());
}

TEST_F(FbdAdd, AFailedWriteStopsTheRunAndWhatWasStoredStaysValid) {
  // BOX1 and DSK01 with their "..", then 5 records; the limit at a record's end, or in one.
  for (rlim_t limit : {9 * 175, 9 * 175 + 50}) {
    std::filesystem::remove(base);
    RUN r;
    {
      FileSizeLimit lim(limit);
      r = run_fbd("add BASE.FBD 'S:\\BOX1' box1");
    }
    EXPECT_EQ(1, r.status);
    EXPECT_NE(r.err.find("BASE.FBD: can't write the catalog: File too large"), std::string::npos)
        << r.err;
    EXPECT_EQ(0u, r.out.find("disk1.img  BOX1  DSK01  S:\\BOX1\\DSK01  4 items\n"
                             "1 image: 0 catalogued, 0 not catalogued; 4 items"))
        << r.out;
    EXPECT_EQ(9u * 175, read_file(base).size()) << "no part of a record is left";
    EXPECT_EQ(0, run_fbd("check BASE.FBD").status);
  }
}

// A disk that fills: a 16 KB tmpfs in a user and mount namespace of its own.
TEST_F(FbdAdd, AFullDiskStopsTheRunAndLeavesTheCatalogValid) {
  for (int k = 0; k < 120; k++) put_file(img10, "F" + std::to_string(k) + ".TXT", 1);
  std::filesystem::create_directory(dir.file("small"));
  std::string fbd = TAVORN_FBD_BIN;
  int st = std::system(("unshare -rm sh -c 'mount -t tmpfs -o size=16k none small || exit 99; " +
                        fbd + " add small/BASE.FBD \"S:\\\\B\" box1/disk10.img 2>add.err; s=$?; " +
                        fbd + " check small/BASE.FBD >check.out; echo $? >>check.out; exit $s' " +
                        "2>unshare.err")
                           .c_str());
  RUN r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, "", read_file("add.err") + read_file("unshare.err")};
  if (r.status == 99 || r.err.find("unshare") != std::string::npos)
    GTEST_SKIP() << "no user namespace with a tmpfs here: " << r.err;
  EXPECT_EQ(1, r.status) << r.out << r.err;
  EXPECT_NE(r.err.find("can't write the catalog: No space left on device"), std::string::npos)
      << r.err;
  std::string check = read_file("check.out");
  EXPECT_NE(check.find("no faults\n0\n"), std::string::npos) << check;
}

TEST_F(FbdAdd, ASecondLabelRunNumbersANewDisketteAfterTheBoxsHighest) {
  std::string crate = dir.file("crate");
  std::filesystem::create_directory(crate);
  make_image(crate + "/n.img", 720);
  put_file(crate + "/n.img", "N.TXT", 9);
  ASSERT_EQ(0, run_fbd("add --label BASE.FBD 'S:\\C' crate").status);
  EXPECT_EQ("CRATE@00001", mlabel_of(crate + "/n.img"));
  make_image(crate + "/a.img", 720); // new, unlabelled, and first in the list
  put_file(crate + "/a.img", "A.TXT", 16);
  RUN r = run_fbd("add --label BASE.FBD 'S:\\C' crate");
  EXPECT_EQ(0, r.status) << r.out << r.err;
  EXPECT_EQ("CRATE@00002", mlabel_of(crate + "/a.img"));
  EXPECT_EQ("CRATE@00001", mlabel_of(crate + "/n.img"));
  EXPECT_NE(r.out.find("a.img  CRATE  00002  S:\\C\\00002  1 item\n"), std::string::npos) << r.out;
  EXPECT_EQ(16, int(rec("\\C\\00002", "a", "txt").size));
  EXPECT_EQ(9, int(rec("\\C\\00001", "n", "txt").size));
  // A number the catalog holds for the box counts too, when no image carries it any more.
  std::filesystem::remove(crate + "/n.img");
  make_image(crate + "/b.img", 720);
  EXPECT_EQ(0, run_fbd("add --label BASE.FBD 'S:\\C' crate").status);
  EXPECT_EQ("CRATE@00003", mlabel_of(crate + "/b.img"));
}

TEST_F(FbdAdd, ARunThatCataloguesNothingMakesNoCatalogAndNoPart) {
  RUN r = run_fbd("add BASE.FBD 'S:\\NEW\\PART' box1/disk3.img");
  EXPECT_EQ(1, r.status);
  EXPECT_FALSE(std::filesystem::exists(base));
  write_records(base, {make_rec("", "OLD")});
  r = run_fbd("add BASE.FBD 'S:\\NEW\\PART' box1/disk3.img");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(1u, records().size()) << "no part made";
}

TEST_F(FbdAdd, AWrongCommandLineWritesNothing) {
  std::filesystem::create_directory(dir.file("empty"));
  for (const char* args :
       {"", "BASE.FBD", "BASE.FBD 'S:\\X'", "--bogus BASE.FBD 'S:\\X' box1",
        "BASE.FBD 'A:\\X' box1", "BASE.FBD 'S:\\TOOLONGNAME' box1", "BASE.FBD 'S:\\MY DIR' box1",
        "BASE.FBD 'S:\\.X' box1", "--box SEVENCH BASE.FBD 'S:\\X' box1", "BASE.FBD 'S:\\X' empty",
        "--label --box A.B BASE.FBD 'S:\\X' box1", "--box"}) {
    RUN r = run_fbd(std::string("add ") + args);
    EXPECT_EQ(2, r.status) << args;
    EXPECT_NE(r.err.find("usage: tavorn-fbd add"), std::string::npos) << args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(base)) << args;
  }
}

} // namespace

#endif
