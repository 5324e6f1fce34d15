// Drives as FAT images made here with mkfs.fat and mtools: the directory search against what
// mdir and mattrib show of the same image, the volume label found as DOS finds it, the label
// created as DOS's create call does (checked with mlabel and fsck.fat, byte for byte), sector
// access and its limits, and damaged images that must neither crash, hang nor be written.
#include "base/work_counts.h"
#include "diskette/drive_media.h"
#include "diskette/drives.h"
#include "fat_images.h"
#include "platform/memory_console.h"
#include "platform/system.h"
#include "test_support.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One search hit, copied out field by field, because the next dos_findnext call refills the same
// FIND_RESULT.
struct Found {
  std::string name;
  unsigned char attrib;
  uint16_t date, time;
  uint32_t size;
};

// Runs one whole search and returns the hits in the order the drive gives them. Any nonzero result
// ends the loop, so an empty vector can mean an empty directory, a missing one or an unreadable
// drive; a test that must tell these apart reads drive_error() afterwards.
std::vector<Found> search(const std::string& pattern, int attr) {
  std::vector<Found> v;
  FIND_RESULT f;
  for (int r = dos_findfirst(pattern.c_str(), attr, &f); r == 0; r = dos_findnext(&f))
    v.push_back({f.name, f.attrib, f.date, f.time, f.size});
  return v;
}

// A DOS date holds the years since 1980 in bits 9 to 15, the month in bits 5 to 8 and the day in
// bits 0 to 4. 2003-01-05 is 23 * 512 + 1 * 32 + 5 = 11813. The text has the form of MdirEntry's
// date, so the two compare as strings.
std::string ymd(uint16_t d) {
  char s[16];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", 1980 + (d >> 9), d >> 5 & 15, d & 31);
  return s;
}
// Hours are in bits 11 to 15 and minutes in bits 5 to 10. The hour is padded with a blank, so six
// o'clock gives " 6:00". Seconds are dropped here; the tests check them through the low five bits.
std::string hm(uint16_t t) {
  char s[8];
  std::snprintf(s, sizeof s, "%2d:%02d", t >> 11, t >> 5 & 63);
  return s;
}

// Two FAT12 entries share three bytes, so entry n starts n + n / 2 bytes into the table. Entry 2
// is at byte 3 and takes the low 12 bits of the 16 read there; entry 3 is at byte 4 and takes the
// high 12. The table begins after the reserved sectors, counted here as 512 bytes each.
uint16_t fat12(const std::vector<unsigned char>& b, uint32_t n) {
  long at = le16(&b[BPB_RESERVED]) * 512L + n + n / 2;
  uint16_t v = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
  return n & 1 ? v >> 4 : v & 0x0FFF;
}

// The clusters of the chain of root entry name11, in order.
std::vector<uint16_t> chain_of(const std::string& img, const std::string& name11) {
  std::vector<unsigned char> b = file_bytes(img);
  // Bytes 26 and 27 of a directory entry hold its first cluster, so name11 must be present in the
  // root, written as 8 + 3 characters without a dot. The walk then follows the FAT until an end
  // mark of FF8h or more; the limit of 100 ends it on a chain that loops.
  std::vector<uint16_t> v{le16(&b[root_entry(img, name11) + 26])};
  while (v.size() < 100 && fat12(b, v.back()) < 0xFF8) v.push_back(fat12(b, v.back()));
  return v;
}

// Sets FAT12 entry n of the first FAT.
void set_fat12(const std::string& img, uint32_t n, uint16_t value) {
  std::vector<unsigned char> b = file_bytes(img);
  long at = le16(&b[BPB_RESERVED]) * 512L + n + n / 2;
  // The 16 bits read here also hold 4 bits of a neighbouring entry, which must be kept. An odd n
  // keeps the low 4 bits and puts the value above them; an even n keeps the high 4 bits. Without
  // this, damaging one link would also change the next or the previous one.
  uint16_t old = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
  uint16_t v = n & 1 ? static_cast<uint16_t>((old & 0x000F) | value << 4)
                     : static_cast<uint16_t>((old & 0xF000) | (value & 0x0FFF));
  patch(img, at, {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
}

// Maps drive A to an image in a folder of its own. A test builds or changes the image first and
// calls use() after that, since the drive may otherwise still hold what it read before.
struct Drives : ::testing::Test {
  TempDir dir;
  std::string img = dir.file("a.img");
  void SetUp() override {
    // The clock stands still so that the stamp written into a new label can be compared exactly.
    // The seconds are even because DOS stores them halved.
    clock_set({1999, 12, 31, 23, 58, 46, 0});
    drive_map('B', "");
    console_on_present(drives_release); // as the program's start-up does
  }
  void TearDown() override {
    // The mapping, the console hook and the clock outlive the fixture object, so they are put back
    // for the next test. This runs before dir is destroyed, so the drive lets go of the image
    // while its folder still exists.
    drive_map('A', "");
    console_on_present(nullptr);
    clock_real();
  }
  // The image is (re)made by the test: the drive takes it afresh.
  void use(const std::string& path) { drive_map('A', path.c_str()); }
};

// ---- The directory search against mdir ----------------------------------------------------

struct DirListing : Drives {
  // The order of these calls matters: the tests expect the entries in the order they were made.
  // GONE.TXT is deleted at the very end, so that no later file can take its slot and the search
  // has to step over a gap between the long-named file and IO.SYS.
  void SetUp() override {
    Drives::SetUp();
    make_image(img, 1440);
    set_label(img, "SAMPLES");
    put_file(img, "COMMAND.COM", 54645, "1993-05-31 06:00:00");
    put_file(img, "README", 1234, "2003-01-05 10:47:58");
    put_file(img, "Long File Name.txt", 300, "1980-01-01 00:00:00");
    put_file(img, "GONE.TXT", 5);
    put_file(img, "IO.SYS", 40566, "1991-11-11 05:00:00");
    shell("mattrib -i " + shq(img) + " +h +s +r ::/IO.SYS");
    make_dir(img, "GAMES");
    put_file(img, "GAMES/DOOM.EXE", 700000, "1994-12-10 23:59:58");
    make_dir(img, "GAMES/OLD");
    put_file(img, "GAMES/OLD/TETRIS.COM", 9000, "1987-06-06 12:00:00");
    make_dir(img, "DATA.OLD");
    put_file(img, "DATA.OLD/NOTES.TXT", 77);
    make_dir(img, "SECRET");
    shell("mattrib -i " + shq(img) + " +h ::/SECRET");
    shell("mdel -i " + shq(img) + " ::/GONE.TXT"); // a deleted entry in the root
    use(img);
  }
};

TEST_F(DirListing, EveryDirectoryListsAsMdirAndMattribShowIt) {
  for (std::string d : {"", "GAMES", "GAMES/OLD", "DATA.OLD"}) {
    // The mtools helpers take paths with slashes and no drive, the search takes DOS paths. ""
    // becomes A:\*.* and GAMES/OLD becomes A:\GAMES\OLD\*.* once the slashes are turned.
    std::string pattern = "A:\\" + d + (d.empty() ? "" : "\\") + "*.*";
    std::replace(pattern.begin(), pattern.end(), '/', '\\');
    // 37h asks for read-only, hidden, system, directory and archive entries (01h + 02h + 04h + 10h
    // + 20h). The label bit 08h is left out, so SAMPLES does not appear and the count can match
    // mdir's.
    std::vector<Found> got = search(pattern, 0x37);
    std::vector<MdirEntry> want = mdir_of(img, d);
    ASSERT_EQ(got.size(), want.size()) << pattern;
    auto attrs = mattrib_of(img, d);
    for (size_t i = 0; i < got.size(); i++) {
      const Found& g = got[i];
      const MdirEntry& w = want[i];
      std::string shown = w.name + (w.ext.empty() ? "" : "." + w.ext);
      SCOPED_TRACE(pattern + " " + shown);
      EXPECT_EQ(g.name, shown);
      EXPECT_EQ(g.attrib & 0x10 ? "<DIR>" : std::to_string(g.size), w.size);
      EXPECT_EQ(ymd(g.date), w.date);
      EXPECT_EQ(hm(g.time), w.time);
      // The attribute list is keyed by the long name where a file has one, while the search
      // returns the short name. A name not found in the list leaves flags empty, which agrees only
      // with an entry that has none of the four bits set.
      std::string key = w.long_name.empty() ? shown : w.long_name, flags;
      for (auto& [name, f] : attrs)
        if (name == key) flags = f;
      if (shown == "." || shown == "..") continue; // mattrib does not list them
      // The letters are joined in the order A, S, H, R, so an entry with all four bits gives
      // "ASHR".
      EXPECT_EQ(flags, std::string(g.attrib & 0x20 ? "A" : "") + (g.attrib & 0x04 ? "S" : "") +
                           (g.attrib & 0x02 ? "H" : "") + (g.attrib & 0x01 ? "R" : ""));
    }
  }
}

TEST_F(DirListing, SubdirectoriesBeginWithDotAndDotDotAndPathsIgnoreCase) {
  std::vector<Found> v = search("a:\\games\\old\\*.*", 0x37);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].name, ".");
  EXPECT_EQ(v[1].name, "..");
  EXPECT_EQ(v[2].name, "TETRIS.COM");
  // The low five bits of a DOS time count steps of two seconds: 12:00:00 gives 0 here, and the 58
  // seconds of DOOM.EXE below give 29.
  EXPECT_EQ(v[2].time & 31, 0);
  std::vector<Found> doom = search("A:\\Games\\*.*", 0x37);
  ASSERT_EQ(doom.size(), 4u);
  EXPECT_EQ(doom[2].name, "DOOM.EXE");
  EXPECT_EQ(doom[2].time & 31, 29) << "seconds / 2 of 23:59:58";
}

TEST_F(DirListing, TheMaskDecidesOnHiddenSystemDirectoriesAndTheLabel) {
  // Each name is followed by a blank, the last one too, which is why the expected strings end in
  // one.
  auto names = [](const std::vector<Found>& v) {
    std::string s;
    for (const Found& f : v) s += f.name + " ";
    return s;
  };
  EXPECT_EQ(names(search("A:\\*.*", 0x37)), "COMMAND.COM README LONGFI~1.TXT IO.SYS GAMES "
                                            "DATA.OLD SECRET ");
  // Without any bits in the mask the hidden system file IO.SYS and all directories drop out.
  EXPECT_EQ(names(search("A:\\*.*", 0x00)), "COMMAND.COM README LONGFI~1.TXT ");
  // Asking for directories brings in GAMES and DATA.OLD but not SECRET: it is hidden as well, and
  // each of these bits has to be asked for.
  EXPECT_EQ(names(search("A:\\*.*", 0x10)), "COMMAND.COM README LONGFI~1.TXT GAMES DATA.OLD ");
  EXPECT_EQ(names(search("A:\\*.*", 0x08)), "SAMPLES ");
  EXPECT_EQ(names(search("A:\\*.COM", 0x37)), "COMMAND.COM ");
  // A pattern without a dot matches names that have no extension, so DATA.OLD is missing although
  // it is a directory.
  EXPECT_EQ(names(search("A:\\*", 0x37)), "README GAMES SECRET ");
}

TEST_F(DirListing, MissingDirectoriesAndFilesAreNotFound) {
  FIND_RESULT f;
  // A missing directory, a file used as a directory, and a missing directory below one that exists
  // must all give the same error.
  for (const char* p : {"A:\\NOWHERE\\*.*", "A:\\README\\*.*", "A:\\GAMES\\NOWHERE\\*.*"}) {
    EXPECT_EQ(dos_findfirst(p, 0x37, &f), -1) << p;
    EXPECT_EQ(drive_error(), DRIVE_NOT_FOUND) << p;
  }
  EXPECT_EQ(dos_findfirst("B:\\*.*", 0x37, &f), -1);
  EXPECT_EQ(drive_error(), DRIVE_NOT_FOUND);
}

// The position of a search has to live in its own FIND_RESULT. Two listings advance in turn with a
// label search started between the steps; a position shared by all searches would mix up or cut
// short the lists compared at the end.
TEST_F(DirListing, TwoSearchesRunAtOnce) {
  FIND_RESULT root, games;
  std::vector<std::string> a, b;
  int ra = dos_findfirst("A:\\*.*", 0x37, &root),
      rb = dos_findfirst("A:\\GAMES\\*.*", 0x37, &games);
  while (ra == 0 || rb == 0) {
    if (ra == 0) a.push_back(root.name), ra = dos_findnext(&root);
    if (rb == 0) b.push_back(games.name), rb = dos_findnext(&games);
    FIND_RESULT label;
    ASSERT_EQ(dos_findfirst("A:\\*.*", 0x08, &label), 0); // the label search in between
  }
  EXPECT_EQ(a.size(), search("A:\\*.*", 0x37).size());
  EXPECT_EQ(b, (std::vector<std::string>{".", "..", "DOOM.EXE", "OLD"}));
}

TEST_F(DirListing, AListingOpensTheImageOnce) {
  if (!work_counted) GTEST_SKIP() << "built without TAVORN_COUNT_WORK";
  // The counter runs on for the whole process, so the test works with the difference from here.
  uint64_t before = counted_work().drive_opens;
  // Two searches, of a subdirectory and of the root, may cost one open between them: the image
  // stays open from the first to the second.
  search("A:\\GAMES\\OLD\\*.*", 0x37);
  search("A:\\*.*", 0x08);
  EXPECT_EQ(counted_work().drive_opens - before, 1u);
  console_present(); // the program shows the screen: the image is let go
  search("A:\\*.*", 0x08);
  EXPECT_EQ(counted_work().drive_opens - before, 2u);
}

// ---- The volume label as the search finds it ----------------------------------------------

TEST_F(Drives, TheLabelIsFoundAsDosGivesIt) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the image
    // path as their argument.
    void (*make)(const std::string& img);
    const char* found; // nullptr: no label
  };
  // A label is 11 characters, but the search returns it like a file name, with a dot after the
  // eighth: BOX1@@DSK1@ comes back as BOX1@@DS.K1@. A label of eight characters or fewer, such as
  // DATA, gets no dot.
  const Case cases[] = {
      {"written by another tool", [](const std::string& i) { set_label(i, "DATA"); }, "DATA"},
      {"as stored by the program", [](const std::string& i) { set_label(i, "BOX1@@DSK1@"); },
       "BOX1@@DS.K1@"},
      {"none", [](const std::string& i) { put_file(i, "FILE.TXT"); }, nullptr},
      {"long-name entries before it",
       [](const std::string& i) {
         put_file(i, "A long name for a file.txt");
         set_label(i, "LIVE");
       },
       "LIVE"},
      {"a deleted label before a live one",
       [](const std::string& i) {
         put_file(i, "FIRST.TXT");
         set_label(i, "LIVE");
         // The first entry, FIRST.TXT, becomes a deleted label: attribute 08h, first byte E5h.
         long e = root_entry(i, "FIRST   TXT");
         // Byte 11 of an entry is its attribute. With 08h there and E5h as the first byte, the
         // slot looks like a label to a search that tests the attribute alone, and it stands
         // before the live one.
         patch(i, e + 11, {0x08});
         patch(i, e, {0xE5});
       },
       "LIVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_image(img, 1440);
    c.make(img);
    use(img);
    FIND_RESULT f;
    int r = dos_findfirst("A:\\*.*", 0x08, &f);
    if (!c.found) {
      EXPECT_EQ(r, -1);
      continue;
    }
    ASSERT_EQ(r, 0);
    EXPECT_STREQ(f.name, c.found);
    EXPECT_EQ(f.attrib & 0x08, 0x08);
    EXPECT_EQ(dos_findnext(&f), -1) << "one label";
  }
}

// ---- Creating the label -------------------------------------------------------------------

TEST_F(Drives, CreatingTheLabelWritesOneRootEntryAndTheBootSectorsCopy) {
  struct Case {
    const char* path;
    const char* label;
  };
  // The path carries the label as a file name of 8 + 3 characters. The dot is not stored, and the
  // second case shows that small letters are stored as capitals.
  const Case cases[] = {
      {"A:\\ARCHIV00.001", "ARCHIV00001"},
      {"a:\\box@@@d1.@@@", "BOX@@@D1@@@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    make_image(img, 1440);
    put_file(img, "FIRST.TXT");
    put_file(img, "SECOND.TXT");
    shell("mdel -i " + shq(img) + " ::/FIRST.TXT"); // the first free entry is a deleted one
    use(img);
    std::vector<unsigned char> before = file_bytes(img);
    ASSERT_GE(dos_create_label(c.path), 0) << drive_error_text(drive_error());
    EXPECT_EQ(mlabel_of(img), c.label);
    std::vector<unsigned char> after = file_bytes(img);
    ASSERT_EQ(after.size(), before.size());
    long entry = root_offset(img); // the deleted FIRST.TXT's slot
    // Comparing the whole image byte for byte catches a stray write to the FAT, the data or
    // another entry, which reading the label back would not show.
    for (long at : changed_bytes(before, after)) EXPECT_TRUE(label_byte(at, entry, 32)) << at;
    EXPECT_EQ(boot_label(img), c.label);
    EXPECT_EQ(after[entry + 11], 0x08);
    // Time, date, first cluster and size stand at bytes 22, 24, 26 and 28 of the entry. 23:58:46
    // packs to 23 * 2048 + 58 * 32 + 23 = 48983. A label owns no data, so its cluster and size
    // must be 0.
    EXPECT_EQ(le16(&after[entry + 22]), dos_pack_time(23, 58, 46));
    EXPECT_EQ(le16(&after[entry + 24]), dos_pack_date(1999, 12, 31));
    EXPECT_EQ(le16(&after[entry + 26]), 0);
    EXPECT_EQ(le32(&after[entry + 28]), 0u);
    EXPECT_EQ(fsck_complaints(img), "");
  }
}

TEST_F(Drives, CreatingTheLabelFailsCleanly) {
  // A root directory of 16 entries, all taken.
  make_image(img, 1440, "-r 16");
  for (int i = 0; i < 16; i++) put_file(img, "F" + std::to_string(i) + ".TXT");
  use(img);
  std::vector<unsigned char> full = file_bytes(img);
  EXPECT_EQ(dos_create_label("A:\\BOX@@@@D.1@@"), -1);
  EXPECT_EQ(drive_error(), DRIVE_DIR_FULL);
  // A refused call must leave every byte alone, including the boot sector's copy of the label.
  EXPECT_EQ(file_bytes(img), full);

  // A diskette that has a label keeps it.
  make_image(img, 1440);
  set_label(img, "DATA");
  use(img);
  EXPECT_EQ(dos_create_label("A:\\OTHER@@@.@@@"), -1);
  EXPECT_EQ(drive_error(), DRIVE_LABEL_EXISTS);
  EXPECT_EQ(mlabel_of(img), "DATA");

  // Names DOS refuses: a second dot, a wildcard, a blank.
  make_image(img, 1440);
  use(img);
  std::vector<unsigned char> bare = file_bytes(img);
  for (const char* p : {"A:\\V1.2@@DS.K1@", "A:\\BOX*@@@D.1@@", "A:\\BOX   D1.   "}) {
    EXPECT_EQ(dos_create_label(p), -1) << p;
    EXPECT_EQ(drive_error(), DRIVE_BAD_NAME) << p;
  }
  EXPECT_EQ(file_bytes(img), bare);
}

TEST_F(Drives, AReadOnlyImageFailsTheWriteAndStaysAsItWas) {
  make_image(img, 1440);
  put_file(img, "FILE.TXT");
  chmod(img.c_str(), 0444);
  std::vector<unsigned char> before = file_bytes(img);
  // Returns 0 for success, like an exit status, and captures nothing. The drive is mapped inside,
  // so that the image is opened with the rights of whoever runs the lambda. drive_error() is read
  // straight after each call because it tells of the latest failure.
  auto tries = [] {
    drive_map('A', "a.img");
    unsigned char s[512];
    bool read_ok = abs_read(0, 19, s) == 0;
    bool refused = dos_create_label("A:\\BOX@@@D1.@@@") == -1 && drive_error() == DRIVE_READ_ONLY;
    bool refused_too = abs_write(0, 19, s) == -1 && drive_error() == DRIVE_READ_ONLY;
    return read_ok && refused && refused_too ? 0 : 1;
  };
  EXPECT_EQ(as_ordinary_user(dir.path.string(), tries), 0);
  // The second run is in the test's own process. Where that is root, the file mode would not stop
  // a write, so the refusal has to come from the drive code looking at the mode.
  EXPECT_EQ(tries(), 0) << "as " << (getuid() == 0 ? "root" : "this user") << " too";
  drive_map('A', "");
  EXPECT_EQ(file_bytes(img), before);
}

// ---- Sector access ------------------------------------------------------------------------

TEST_F(Drives, SectorsAreReadAndWrittenOnlyWhereTheyMayBe) {
  make_image(img, 1440);
  put_file(img, "FILE.TXT", 3000);
  use(img);
  std::vector<unsigned char> bytes = file_bytes(img);
  unsigned char s[512];
  ASSERT_EQ(abs_read(0, 0, s), 0);
  EXPECT_EQ(std::vector<unsigned char>(s, s + 512),
            std::vector<unsigned char>(bytes.begin(), bytes.begin() + 512));
  // A 1440 KB image has 2880 sectors, numbered 0 to 2879, so this is the last one that can be
  // read.
  ASSERT_EQ(abs_read(0, 2879, s), 0);
  EXPECT_EQ(abs_read(0, 2880, s), -1);
  EXPECT_EQ(drive_error(), DRIVE_OUT_OF_RANGE);
  EXPECT_EQ(abs_read(0, -1, s), -1);

  // Boot sector, FAT, data area: refused. A root sector: written in place.
  for (long sector : {0L, 1L, 10L, 33L, 2879L}) {
    // Sector 0 is the boot sector, 1 to 18 are the two FATs of nine sectors, 19 to 32 the root
    // (224 entries of 32 bytes fill 14 sectors), and the data starts at 33. The list touches both
    // FATs and both ends of the data area; sector 32 below is the last one of the root.
    EXPECT_EQ(abs_write(0, sector, s), -1) << sector;
    EXPECT_EQ(drive_error(), DRIVE_OUT_OF_RANGE);
  }
  EXPECT_EQ(file_bytes(img), bytes);
  std::memset(s, 0, 512);
  EXPECT_EQ(abs_write(0, 32, s), 0);
  EXPECT_EQ(file_bytes(img).size(), bytes.size());
}

TEST_F(Drives, WhatIsNoDisketteReadsAsADriveThatCannotBeRead) {
  unsigned char s[512];
  struct Case {
    const char* what;
    std::string path;
    DRIVE_ERROR why;
  };
  // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
  // plain open would hang the test.
  mkfifo(dir.file("pipe").c_str(), 0644);
  std::filesystem::create_directory(dir.file("folder"));
  // An empty file is still a regular file, so it fails for lack of sectors and not as something
  // that is no diskette.
  std::ofstream(dir.file("empty.img")).close();
  const Case cases[] = {
      {"no image given", "", DRIVE_NOT_FOUND},
      {"a path that does not exist", dir.file("none.img"), DRIVE_NOT_FOUND},
      {"a folder", dir.file("folder"), DRIVE_NOT_FAT},
      {"a pipe, which must not hang", dir.file("pipe"), DRIVE_NOT_FAT},
      {"a character device", "/dev/null", DRIVE_NOT_FAT},
      {"an empty file", dir.file("empty.img"), DRIVE_OUT_OF_RANGE},
  };
  for (const Case& c : cases) {
    use(c.path);
    EXPECT_EQ(abs_read(0, 1, s), -1) << c.what;
    EXPECT_EQ(drive_error(), c.why) << c.what << ": " << drive_error_text(drive_error());
  }
}

// ---- Damaged images -----------------------------------------------------------------------

// A 1.44 MB image with a root of a few entries and GAMES, a directory of 100 entries over
// several clusters (one sector each); each case damages it and says what must still work.
TEST_F(Drives, DamagedImagesNeitherCrashNorHangNorGetWritten) {
  struct Case {
    const char* what;
    void (*damage)(const std::string& img);
    bool readable;           // the drive reads at all
    // The counts for GAMES include "." and "..", so the whole directory gives 102. A sector holds
    // 16 entries and a cluster is one sector, so a chain that breaks after one, two or three
    // clusters leaves 16, 32 or 48. Unreadable cases keep the zeros.
    int root = 0, games = 0; // entries still listed
  };
  const Case cases[] = {
      {"512 bytes per sector become 1024",
       [](auto& i) {
         patch(i, 11, {0x00, 0x04});
       },
       false},
      {"no sectors per cluster", [](auto& i) { patch(i, 13, {0}); }, false},
      {"three sectors per cluster", [](auto& i) { patch(i, 13, {3}); }, false},
      {"no reserved sectors",
       [](auto& i) {
         patch(i, 14, {0, 0});
       },
       false},
      {"no FAT", [](auto& i) { patch(i, 16, {0}); }, false},
      {"no root entries (FAT32)",
       [](auto& i) {
         patch(i, 17, {0, 0});
       },
       false},
      {"a root larger than the disk",
       [](auto& i) {
         // 65535 entries of 32 bytes need 4096 sectors, more than the 2880 of the disk.
         patch(i, 17, {0xFF, 0xFF});
       },
       false},
      {"no sectors per FAT",
       [](auto& i) {
         patch(i, 22, {0, 0});
       },
       false},
      {"no total sectors",
       [](auto& i) {
         patch(i, 19, {0, 0});
       },
       false},
      {"4000 sectors claimed by a 2880-sector image",
       [](auto& i) {
         // The low byte comes first: A0h 0Fh is 0FA0h, or 4000. The files lie within the sectors
         // that do exist, so everything is still listed.
         patch(i, 19, {0xA0, 0x0F});
       },
       true, 3, 102},
      {"GAMES's chain loops back to its start",
       [](auto& i) {
         std::vector<uint16_t> c = chain_of(i, "GAMES      ");
         set_fat12(i, c[2], c[0]); // the third cluster leads to the first again
       },
       true, 3, 48},
      {"GAMES's chain leaves the volume",
       [](auto& i) { set_fat12(i, chain_of(i, "GAMES      ")[0], 0xF00); }, true, 3, 16},
      {"GAMES's chain runs into a free cluster",
       [](auto& i) { set_fat12(i, chain_of(i, "GAMES      ")[1], 0); }, true, 3, 32},
      {"GAMES starts beyond the volume",
       [](auto& i) {
         // The entry now names cluster 0FF0h, or 4080, while the 2847 data clusters end at number
         // 2848.
         patch(i, root_entry(i, "GAMES      ") + 26, {0xF0, 0x0F});
       },
       true, 3, 0},
      {"the image cut inside GAMES's third cluster",
       [](auto& i) {
         // 1.44 MB: the data area starts at sector 33, one sector a cluster.
         std::filesystem::resize_file(i, (33 + chain_of(i, "GAMES      ")[2] - 2) * 512L + 100);
       },
       true, 3, 32},
      {"the image cut after its root directory",
       [](auto& i) { std::filesystem::resize_file(i, 33 * 512); }, true, 3, 0},
      {"the image cut after the boot sector", [](auto& i) { std::filesystem::resize_file(i, 512); },
       false},
      {"every root entry deleted",
       [](auto& i) {
         // E5h as the first byte marks an entry deleted. GAMES loses its own entry this way, so it
         // can no longer be found and its count is 0 too.
         for (int e = 0; e < 224; e++) patch(i, 19 * 512 + e * 32, {0xE5});
       },
       true, 0, 0},
  };
  // The sound image is built once and copied for each case, so that no damage carries over to the
  // next one.
  std::string good = dir.file("good.img");
  make_image(good, 1440);
  put_file(good, "README.TXT");
  put_file(good, "COMMAND.COM");
  make_dir(good, "GAMES");
  shell("cd " + shq(dir.path.string()) + " && for i in $(seq 1 100); do echo $i > G$i.TXT; " +
        "done && mcopy -i good.img G*.TXT ::/GAMES/ && rm G*.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::copy_file(good, img, std::filesystem::copy_options::overwrite_existing);
    c.damage(img);
    use(img);
    std::vector<unsigned char> before = file_bytes(img);
    unsigned char s[512];
    EXPECT_EQ(abs_read(0, 1, s) == 0, c.readable) << drive_error_text(drive_error());
    // Both searches run on unreadable images as well, since they too must come back without a
    // crash or an endless loop.
    size_t root = search("A:\\*.*", 0x37).size(), games = search("A:\\GAMES\\*.*", 0x37).size();
    if (c.readable) {
      EXPECT_EQ(root, static_cast<size_t>(c.root));
      EXPECT_EQ(games, static_cast<size_t>(c.games));
    } else {
      EXPECT_EQ(root + games, 0u);
      // The expected error is picked by the wording of the case: an unreadable one with "cut" in
      // its text must report a sector out of range, the others a disk that is not FAT. Rewording a
      // case can therefore change what is expected of it.
      EXPECT_EQ(drive_error(), std::string(c.what).find("cut") != std::string::npos
                                   ? DRIVE_OUT_OF_RANGE
                                   : DRIVE_NOT_FAT);
    }
    EXPECT_EQ(file_bytes(img), before) << "nothing is written while reading";
  }
}

} // namespace
