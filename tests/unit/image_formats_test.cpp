// Diskettes kept in archive formats, made here from a raw image with dsktrans, gzip, bzip2,
// Python's zipfile and (for a squeezed one) libdsk: each reads sector for sector and lists
// directory for directory as its raw original; a folder of them is a box for the changer and
// for tavorn-fbd add; the format is told by the content; a label is written into an ImageDisk
// file (checked after turning it back into raw with dsktrans, by mlabel and fsck.fat) and
// refused, without a byte changed, by the formats that are only read; hostile containers
// neither crash nor hang.
#include "commands/commands.h"
#include "commands_fixture.h"
#include "diskette/drive_images.h"
#include "diskette/drive_media.h"
#include "diskette/drives.h"
#include "diskette/image_files.h"
#include "diskette/image_formats.h"
#include "diskette/image_sandbox.h"
#include "diskette/volume_label.h"
#include "fat_images.h"
#include "platform/system.h"
#include "screen/keyboard.h"
#include "test_support.h"

#include <algorithm>
#include <csignal>
#include <cstddef> // libdsk.h uses size_t without including it
#include <filesystem>
#include <fstream>
#include <libdsk.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Listed {
  std::string name;
  unsigned attrib, date, time, size;
  bool operator==(const Listed&) const = default;
};

std::vector<Listed> listing(char drive, const std::string& dir) {
  std::string pattern = std::string(1, drive) + ":\\" + dir + (dir.empty() ? "" : "\\") + "*.*";
  std::vector<Listed> v;
  FIND_RESULT f;
  for (int r = dos_findfirst(pattern.c_str(), 0x37, &f); r == 0; r = dos_findnext(&f))
    v.push_back({f.name, f.attrib, f.date, f.time, f.size});
  return v;
}

// Every sector the drive gives, "" for a bad one, up to the first past the volume; a drive that
// cannot be read at all gives the reason alone.
std::vector<std::string> sectors(int drive) {
  std::vector<std::string> v;
  unsigned char s[512];
  for (long n = 0; n < 20000; n++) {
    if (abs_read(drive, n, s) == 0)
      v.emplace_back(reinterpret_cast<char*>(s), 512);
    else if (drive_error() == DRIVE_BAD_SECTOR)
      v.emplace_back();
    else
      break;
  }
  if (v.empty()) v.push_back(drive_error_text(drive_error()));
  return v;
}

struct ImageFormats : ::testing::Test {
  TempDir dir;
  std::string raw = dir.file("raw.img");
  void SetUp() override {
    clock_set({2001, 2, 3, 4, 5, 6, 0});
    make_image(raw, 1440);
    set_label(raw, "BOX1  DSK01");
    put_file(raw, "README.TXT", 1234, "1994-05-06 07:08:10");
    put_file(raw, "GAME.EXE", 70000, "1993-01-02 03:04:06");
    make_dir(raw, "DOCS");
    put_file(raw, "DOCS/MANUAL.DOC", 20000, "1992-11-12 13:14:16");
    shell("mattrib -i " + shq(raw) + " +h ::/GAME.EXE");
    drive_map('B', raw.c_str());
  }
  void TearDown() override {
    drive_map('A', "");
    drive_map('B', "");
    clock_real();
  }
  void use(const std::string& path) { drive_map('A', path.c_str()); }
  // The drive reads as the raw original does, sector for sector and entry for entry.
  void expect_as_raw(const std::string& what) {
    EXPECT_EQ(sectors(0), sectors(1)) << what;
    for (std::string d : {"", "DOCS"}) EXPECT_EQ(listing('A', d), listing('B', d)) << what;
    EXPECT_EQ(listing('A', "").size(), 3u) << what; // README.TXT, GAME.EXE and DOCS
  }
};

void quiet(const char*) {}
void quiet_end() {}

// A squeezed copy of the raw image, written by libdsk itself, as no command-line tool writes one.
void squeeze_to(const std::string& raw, const std::string& to) {
  dsk_reportfunc_set(quiet, quiet_end);
  DSK_PDRIVER in = nullptr, out = nullptr;
  DSK_GEOMETRY g;
  ASSERT_EQ(dsk_open(&in, raw.c_str(), "raw", nullptr), DSK_ERR_OK);
  ASSERT_EQ(dsk_getgeom(in, &g), DSK_ERR_OK);
  ASSERT_EQ(dsk_creat(&out, to.c_str(), "raw", "sq"), DSK_ERR_OK);
  unsigned char b[512];
  for (dsk_lsect_t s = 0; s < 1UL * g.dg_cylinders * g.dg_heads * g.dg_sectors; s++) {
    ASSERT_EQ(dsk_lread(in, &g, b, s), DSK_ERR_OK);
    ASSERT_EQ(dsk_lwrite(out, &g, b, s), DSK_ERR_OK);
  }
  dsk_close(&in);
  ASSERT_EQ(dsk_close(&out), DSK_ERR_OK); // squeezed as it is closed
}

// An archived copy of a raw image, made by the tools archives use; writable when it takes a label.
struct ARCHIVED {
  const char* what;
  std::string file;
  void (*make)(const std::string& raw, const std::string& to);
  bool writable = false;
};

const ARCHIVED ARCHIVED_FORMATS[] = {
    {"ImageDisk", "disk.imd", [](auto& r, auto& t) { dsktrans_to(r, t, "imd"); }, true},
    {"TeleDisk", "disk.td0", [](auto& r, auto& t) { dsktrans_to(r, t, "tele"); }},
    {"CopyQM", "disk.cqm", [](auto& r, auto& t) { dsktrans_to(r, t, "copyqm"); }},
    {"CFI, which has no mark", "disk.cfi", [](auto& r, auto& t) { dsktrans_to(r, t, "cfi"); }},
    {"gzip", "disk.img.gz", [](auto& r, auto& t) { gzip_to(r, t); }},
    {"squeezed", "disk.sqz", [](auto& r, auto& t) { squeeze_to(r, t); }},
    {"bzip2", "disk.img.bz2",
     [](auto& r, auto& t) { shell("bzip2 -c " + shq(r) + " > " + shq(t)); }},
    {"a zip of one image", "disk.zip",
     [](auto& r, auto& t) {
       zip_to(t, {{r, "DISK1.IMG"}});
     }},
    {"a zip of an ImageDisk image and a text", "both.zip",
     [](auto& r, auto& t) {
       dsktrans_to(r, t + ".imd", "imd");
       shell("echo 'Disk 1 of 1' > " + shq(t + ".txt"));
       zip_to(t, {{t + ".txt", "README"}, {t + ".imd", "disk1.imd"}});
     }},
    {"gzip around ImageDisk", "disk.imd.gz",
     [](auto& r, auto& t) {
       dsktrans_to(r, t + ".imd", "imd");
       gzip_to(t + ".imd", t);
     }},
    {"ImageDisk named .img", "named.img", [](auto& r, auto& t) { dsktrans_to(r, t, "imd"); }, true},
};

TEST_F(ImageFormats, EveryFormatReadsAsItsRawOriginal) {
  for (const ARCHIVED& c : ARCHIVED_FORMATS) {
    std::string file = dir.file(c.file);
    c.make(raw, file);
    use(file);
    expect_as_raw(c.what);
  }
}

// ---- Writing the label ---------------------------------------------------------------------

size_t imd_header(const std::vector<unsigned char>& imd) {
  return static_cast<size_t>(std::find(imd.begin(), imd.end(), 0x1A) - imd.begin()) + 1;
}

// An ImageDisk file cut into its pieces: the header (cylinder -1), each track's head (sector
// 0) and each sector's record (its type byte and data), keyed by cylinder, head and sector.
struct IMD_PIECE {
  int cyl, head, sec;
  std::string bytes;
};
std::vector<IMD_PIECE> imd_pieces(const std::vector<unsigned char>& f) {
  size_t at = imd_header(f);
  std::vector<IMD_PIECE> v{{-1, 0, 0, std::string(f.begin(), f.begin() + long(at))}};
  while (at + 5 <= f.size()) {
    int cyl = f[at + 1], head = f[at + 2] & 0x0F, n = f[at + 3];
    size_t maps = size_t(n) * (1 + ((f[at + 2] & 0x80) != 0) + ((f[at + 2] & 0x40) != 0));
    size_t size = size_t(128) << f[at + 4], ids = at + 5;
    if (ids + maps > f.size()) break;
    v.push_back({cyl, head, 0, std::string(f.begin() + long(at), f.begin() + long(ids + maps))});
    at = ids + maps;
    for (int k = 0; k < n && at < f.size(); k++) {
      unsigned char type = f[at];
      size_t len = 1 + (type == 0 ? 0 : type % 2 ? size : 1);
      len = std::min(len, f.size() - at);
      v.push_back({cyl, head, f[ids + size_t(k)],
                   std::string(f.begin() + long(at), f.begin() + long(at + len))});
      at += len;
    }
  }
  return v;
}

// The pieces (cylinder/head/sector) in which two ImageDisk files of one layout differ.
std::vector<std::string> imd_changes(const std::vector<unsigned char>& a,
                                     const std::vector<unsigned char>& b) {
  std::vector<IMD_PIECE> x = imd_pieces(a), y = imd_pieces(b);
  std::vector<std::string> v;
  if (x.size() != y.size()) return {"a different layout"};
  for (size_t i = 0; i < x.size(); i++)
    if (x[i].bytes != y[i].bytes || x[i].sec != y[i].sec)
      v.push_back(std::to_string(x[i].cyl) + "/" + std::to_string(x[i].head) + "/" +
                  std::to_string(x[i].sec));
  return v;
}

// An empty diskette, whose root sectors ImageDisk keeps as compressed records of one byte; the
// drive is a link to it, as when one link is pointed at image after image. The label's root
// sector (19: cylinder 0, head 1, sector 2) and the boot sector (0/0/1) are the only records
// that change.
TEST_F(ImageFormats, ALabelIsWrittenIntoAnImageDiskFileWhoseOtherRecordsStayAsTheyWere) {
  std::string bare = dir.file("bare.img"), imd = dir.file("bare.imd"), back = dir.file("back.img");
  make_image(bare, 1440);
  shell("dsktrans -otype imd -comment 'Archived 1996, box 3' " + shq(bare) + " " + shq(imd) +
        " >/dev/null 2>&1");
  // An archive's file from long ago: the header's date ("IMD LibDsk 1.5.9: dd/mm/yyyy") made 1996.
  std::string old_date = "01/02/1996";
  patch(imd, 18, std::vector<unsigned char>(old_date.begin(), old_date.end()));
  ASSERT_EQ(symlink("bare.imd", dir.file("drive-a.img").c_str()), 0);
  std::vector<unsigned char> before = file_bytes(imd);
  use(dir.file("drive-a.img"));
  ASSERT_GE(dos_create_label("A:\\ARCHIV00.001"), 0) << drive_error_text(drive_error());

  std::vector<unsigned char> after = file_bytes(imd);
  EXPECT_EQ(after.size(), before.size() + 511) << "the root's record becomes a full one";
  ASSERT_NE(std::string(before.begin(), before.end()).find("Archived 1996, box 3"),
            std::string::npos);
  // The header, its date and comment, is kept, and so is every track head.
  EXPECT_EQ(imd_changes(before, after), (std::vector<std::string>{"0/0/1", "0/1/2"}));
  struct stat st;
  ASSERT_EQ(lstat(dir.file("drive-a.img").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is kept, the image behind it rewritten";
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    EXPECT_NE(e.path().filename().string()[0], '.') << "no temporary file is left";

  dsktrans_to(imd, back, "raw");
  EXPECT_EQ(mlabel_of(back), "ARCHIV00001");
  EXPECT_EQ(boot_label(back), "ARCHIV00001");
  EXPECT_EQ(fsck_complaints(back), "");
  drives_release();
  FIND_RESULT f;
  ASSERT_EQ(dos_findfirst("A:\\*.*", 0x08, &f), 0) << "read back from the file";
  EXPECT_STREQ(f.name, "ARCHIV00.001");
}

TEST_F(ImageFormats, FormatsThatAreOnlyReadRefuseTheLabelWithoutAByteChanged) {
  std::string bare = dir.file("bare.img");
  make_image(bare, 1440);
  put_file(bare, "FILE.TXT");
  for (const ARCHIVED& c : ARCHIVED_FORMATS) {
    if (c.writable) continue;
    std::string file = dir.file(c.file);
    c.make(bare, file);
    std::vector<unsigned char> before = file_bytes(file);
    use(file);
    unsigned char s[512];
    ASSERT_EQ(abs_read(0, 19, s), 0) << c.what;
    EXPECT_EQ(dos_create_label("A:\\BOX@@@D1.@@@"), -1) << c.what;
    EXPECT_EQ(drive_error(), DRIVE_FORMAT_READ_ONLY) << c.what;
    EXPECT_STREQ(drive_error_text(drive_error()), "the image's format is read-only");
    EXPECT_EQ(abs_write(0, 19, s), -1) << c.what;
    EXPECT_EQ(file_bytes(file), before) << c.what;
  }
}

// Outside the screen the reason is named: tavorn-fbd add --label on a gzipped image without one.
TEST_F(ImageFormats, TheToolNamesTheReasonALabelIsRefused) {
#ifdef TAVORN_FBD_BIN
  std::string bare = dir.file("bare.img"), gz = dir.file("bare.img.gz");
  make_image(bare, 1440);
  put_file(bare, "FILE.TXT");
  gzip_to(bare, gz);
  std::vector<unsigned char> before = file_bytes(gz);
  std::string out = shell_output(std::string(TAVORN_FBD_BIN) + " add --label --box BOX9 " +
                                 shq(dir.file("BASE.FBD")) + " BOX9 " + shq(gz) + " 2>&1");
  EXPECT_NE(out.find("its label could not be written: the image's format is read-only"),
            std::string::npos)
      << out;
  EXPECT_EQ(file_bytes(gz), before);
#endif
}

// An archive on an ImageDisk image inside a zip is an archive as on any diskette: add keeps its
// members under its item.
TEST_F(ImageFormats, AnArjOnAnImageDiskImageInsideAZipKeepsItsMembers) {
#ifdef TAVORN_FBD_BIN
  std::string img = dir.file("tools.img"), imd = dir.file("d.imd"), box = dir.file("box.zip");
  std::string base = dir.file("BASE.FBD");
  make_image(img, 1440);
  set_label(img, "BOX1@@DSK1@");
  shell("cd " + shq(dir.path.string()) +
        " && seq 1 3000 > SETUP.TXT && arj a TOOLS.ARJ SETUP.TXT >/dev/null && mcopy -i " +
        shq(img) + " TOOLS.ARJ ::/");
  dsktrans_to(img, imd, "imd");
  zip_to(box, {{imd, "disk1.imd"}});
  std::string out = shell_output(std::string(TAVORN_FBD_BIN) + " add " + shq(base) +
                                 " 'S:\\BOX1' " + shq(box) + " 2>&1");
  EXPECT_NE(out.find(": 1 catalogued, 0 not catalogued"), std::string::npos) << out;
  std::vector<std::string> members;
  for (const FILE_ZAP& r : file_records(base))
    if (std::string(r.path, 79).rfind("\\BOX1\\DSK1\\TOOLS.ARJ ", 0) == 0)
      members.push_back(std::string(r.name, 8) + std::string(r.ext, 3));
  EXPECT_EQ(members, std::vector<std::string>{"setup   txt"}) << out;
#endif
}

// As an ordinary user: an ImageDisk file that may not be written, or whose folder may not take
// the new file, is a write-protected diskette.
TEST_F(ImageFormats, AnImageDiskFileThatMayNotBeRewrittenIsWriteProtected) {
  std::string bare = dir.file("bare.img");
  make_image(bare, 1440);
  shell("mkdir -p ro rw && chmod 0777 rw");
  dsktrans_to(bare, dir.file("ro/d.imd"), "imd");
  dsktrans_to(bare, dir.file("rw/d.imd"), "imd");
  chmod(dir.file("rw/d.imd").c_str(), 0444);
  chmod(dir.file("ro/d.imd").c_str(), 0666);
  chmod(dir.file("ro").c_str(), 0555);
  std::vector<unsigned char> ro = file_bytes(dir.file("ro/d.imd"));
  std::vector<unsigned char> rw = file_bytes(dir.file("rw/d.imd"));
  int r = as_ordinary_user(dir.path.string(), [] {
    int refused = 0;
    for (const char* path : {"ro/d.imd", "rw/d.imd"}) {
      drive_map('A', path);
      unsigned char s[512];
      if (abs_read(0, 19, s) == 0 && dos_create_label("A:\\BOX@@@D1.@@@") == -1 &&
          drive_error() == DRIVE_READ_ONLY)
        refused++;
    }
    return refused == 2 ? 0 : 1;
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(file_bytes(dir.file("ro/d.imd")), ro);
  EXPECT_EQ(file_bytes(dir.file("rw/d.imd")), rw);
  for (const char* d : {"ro", "rw"})
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file(d)), {}), 1) << d;
}

// ---- A box of archived images ----------------------------------------------------------------

// A folder of archives stands for its images, a zip of several for each of them, in natural
// order; the changer walks them and the frame line names each as it is.
struct ArchiveBox : CommandTest {
  std::string box = dir.file("box");
  void SetUp() override {
    std::filesystem::create_directory(box);
    for (int n = 1; n <= 4; n++) {
      std::string raw = dir.file("d" + std::to_string(n) + ".img");
      make_image(raw, 1440);
      set_label(raw, "BOX1@@DSK0" + std::to_string(n));
      put_file(raw, "FILE" + std::to_string(n) + ".TXT");
    }
    dsktrans_to(dir.file("d1.img"), box + "/Disk1.IMD", "imd");
    gzip_to(dir.file("d2.img"), box + "/disk2.img.gz");
    dsktrans_to(dir.file("d4.img"), dir.file("d4.imd"), "imd");
    shell("echo 'Disks 3 and 4' > " + shq(dir.file("readme.txt")));
    zip_to(box + "/disks3-4.zip", {{dir.file("d4.imd"), "disk4.imd"},
                                   {dir.file("readme.txt"), "README.TXT"},
                                   {dir.file("d3.img"), "disk3.img"}});
    shell("echo text > " + shq(box + "/notes.txt"));
    drive_map('B', "");
  }
  void TearDown() override {
    CommandTest::TearDown();
    drive_map('A', "");
  }
};

TEST_F(ArchiveBox, AFolderOfArchivesIsABoxTheChangerWalks) {
  std::vector<std::string> images;
  ASSERT_EQ(folder_images(box, &images), 0);
  EXPECT_EQ(images, (std::vector<std::string>{box + "/Disk1.IMD", box + "/disk2.img.gz",
                                              box + "/disks3-4.zip/disk3.img",
                                              box + "/disks3-4.zip/disk4.imd"}));
  drive_map('A', images[0].c_str());
  for (size_t i = 1; i < images.size(); i++) drive_add_image('A', images[i].c_str());
  start();
  keys({K_RIGHT, K_ENTER});
  dispatch_key(KC_ALT_F1, 1);
  activate(0);
  const char* shown[] = {" Disk1.IMD 1/4 ", " disk2.img.gz 2/4 ", " disk3.img 3/4 ",
                         " disk4.imd 4/4 "};
  for (int n = 1; n <= 4; n++) {
    if (n > 1) {
      EXPECT_EQ(0, dispatch_key(KC_CTRL_PGDN, 0));
    }
    EXPECT_EQ(names(0), "file" + std::to_string(n) + ".txt") << n;
    EXPECT_EQ(std::string(inf[0].label, 11), "BOX1  DSK0" + std::to_string(n)) << n;
    EXPECT_NE(memcon_row_text(22).find(shown[n - 1]), std::string::npos) << memcon_row_text(22);
  }
}

// Members are read from their places in the zip, in whatever order they are asked for; a zip
// whose central directory is cut off is walked from its start and reads the same.
TEST_F(ArchiveBox, ZipMembersReadInAnyOrderAlsoWithoutTheCentralDirectory) {
  std::string zip = box + "/disks3-4.zip", cut = dir.file("cut.zip");
  std::filesystem::copy_file(zip, cut);
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 22); // its end record
  for (const std::string& z : {zip, cut})
    for (int n : {4, 3, 4}) {
      std::string member = z + (n == 3 ? "/disk3.img" : "/disk4.imd");
      drive_map('A', member.c_str());
      char label[11];
      ASSERT_EQ(1, read_disk_label(0, label)) << member;
      EXPECT_EQ("BOX1  DSK0" + std::to_string(n), std::string(label, 11)) << member;
    }
}

// tavorn-fbd add takes the same box: one line per image, each named as it is, in its own part.
TEST_F(ArchiveBox, TavornFbdAddCataloguesTheBoxOfArchives) {
#ifdef TAVORN_FBD_BIN
  std::string out = shell_output(std::string(TAVORN_FBD_BIN) + " add " + shq(base) + " BOX1 " +
                                 shq(box) + " 2>&1");
  for (const char* line : {"Disk1.IMD  BOX1  DSK01  S:\\BOX1\\DSK01  1 item\n",
                           "disk2.img.gz  BOX1  DSK02  S:\\BOX1\\DSK02  1 item\n",
                           "disk3.img  BOX1  DSK03  S:\\BOX1\\DSK03  1 item\n",
                           "disk4.imd  BOX1  DSK04  S:\\BOX1\\DSK04  1 item\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_NE(out.find("4 images: 4 catalogued, 0 not catalogued"), std::string::npos) << out;
#endif
}

// ---- The decoding child -----------------------------------------------------------------------

int says_hello(const void*, std::string* out) {
  *out = "hello";
  return 7;
}
int crashes(const void*, std::string*) {
  raise(SIGSEGV);
  return 0;
}
int says_too_much(const void*, std::string* out) {
  out->assign(100, 'x');
  return 0;
}

// What the work gives comes back; a work that crashes, or says more than it may, fails, and
// the program goes on (its own crash handler, as the terminal's restore would be, is not run).
TEST(Sandbox, TheWorksWordComesBackAndACrashOrTooMuchIsAFailure) {
  static int handled = 0;
  struct sigaction old {
  }, mine{};
  mine.sa_handler = [](int) { handled++; };
  sigaction(SIGSEGV, &mine, &old);
  std::string out;
  EXPECT_EQ(sandbox_run(says_hello, nullptr, 10, &out), 7);
  EXPECT_EQ(out, "hello");
  EXPECT_EQ(sandbox_run(crashes, nullptr, 10, &out), -1);
  EXPECT_EQ(sandbox_run(says_too_much, nullptr, 10, &out), -1);
  sigaction(SIGSEGV, &old, nullptr);
  EXPECT_EQ(handled, 0);
}

// ---- Hostile containers ----------------------------------------------------------------------

// TeleDisk's header check: CRC-16 with the polynomial A097h, stored low byte first.
void set_teledisk_crc(std::vector<unsigned char>* td) {
  uint16_t crc = 0;
  for (int i = 0; i < 10; i++) {
    crc ^= static_cast<uint16_t>((*td)[i] << 8);
    for (int k = 0; k < 8; k++) crc = crc & 0x8000 ? (crc << 1) ^ 0xA097 : crc << 1;
  }
  (*td)[10] = static_cast<unsigned char>(crc);
  (*td)[11] = static_cast<unsigned char>(crc >> 8);
}

void write_bytes(const std::string& path, const std::vector<unsigned char>& b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Each case makes a good container and damages it by a named patch; the drive must then fail
// at once with the reason given (never crash, hang or take more than the image limit), and a
// good image read next must still read.
TEST_F(ImageFormats, HostileContainersNeitherCrashNorHangNorTakeMemory) {
  struct Case {
    const char* what;
    void (*make)(const std::string& raw, const std::string& to);
    DRIVE_ERROR why;
    DRIVE_ERROR or_why = DRIVE_OK; // where libdsk's decoder does not always fail the same way
  };
  const Case cases[] = {
      {"a TeleDisk image whose boot sector claims 255 heads of 255 sectors (65025 sectors)",
       [](auto& r, auto& t) {
         dsktrans_to(r, t, "tele");
         std::vector<unsigned char> td = file_bytes(t), boot = file_bytes(r);
         boot.resize(19); // stored as it is at the start of the first sector's data
         long at = std::search(td.begin(), td.end(), boot.begin(), boot.end()) - td.begin();
         ASSERT_LT(at, static_cast<long>(td.size()));
         patch(t, at + BPB_TOTAL16, {0xFF, 0xFF});
         patch(t, at + BPB_TRACK_SECS, {0xFF});
         patch(t, at + BPB_HEADS, {0xFF});
       },
       DRIVE_TOO_BIG},
      {"a TeleDisk image marked for advanced compression whose data is not compressed",
       [](auto& r, auto& t) {
         dsktrans_to(r, t, "tele");
         std::vector<unsigned char> td = file_bytes(t);
         td[0] = 't', td[1] = 'd';
         set_teledisk_crc(&td);
         write_bytes(t, td);
       },
       // What it decompresses holds no boot sector, or the decoder dies reading past its input.
       DRIVE_NOT_FAT, DRIVE_BAD_IMAGE},
      // The header (12 bytes) is followed by the first track's (4) and its first sector's:
      // cylinder, head, number, size code (offset 19), flags, check; then the data's length and
      // encoding (22 to 24) and its first run: a type and a count (offset 26). Either makes libdsk
      // write past its buffers, which the child that decodes takes with it.
      {"a TeleDisk sector claiming 16 KB (size code 7)",
       [](auto& r, auto& t) {
         dsktrans_to(r, t, "tele");
         patch(t, 19, {7});
       },
       DRIVE_BAD_IMAGE},
      {"a TeleDisk run of no bytes",
       [](auto& r, auto& t) {
         dsktrans_to(r, t, "tele");
         patch(t, 26, {0});
       },
       DRIVE_BAD_IMAGE},
      {"an ImageDisk image cut off in its first track",
       [](auto& r, auto& t) {
         dsktrans_to(r, t, "imd");
         shell("truncate -s 2000 " + shq(t));
       },
       DRIVE_BAD_IMAGE},
      {"an ImageDisk image whose first track claims 255 sectors of 8 KB",
       [](auto& r, auto& t) {
         dsktrans_to(r, t, "imd");
         std::vector<unsigned char> imd = file_bytes(t);
         long track = static_cast<long>(imd_header(imd)); // mode, cylinder, head, count, size
         patch(t, track + 3, {0xFF, 6});
       },
       DRIVE_BAD_IMAGE},
      {"a CopyQM image whose header claims sectors of 32 KB",
       [](auto& r, auto& t) {
         dsktrans_to(r, t, "copyqm");
         patch(t, 3, {0x00, 0x80});
       },
       DRIVE_BAD_IMAGE},
      {"a zip bomb: 64 MB of zeros deflated into one member",
       [](auto& r, auto& t) {
         shell("head -c 64M /dev/zero > " + shq(t + ".zeros") + " && dd if=" + shq(r) +
               " of=" + shq(t + ".zeros") + " bs=512 count=1 conv=notrunc 2>/dev/null");
         zip_to(t, {{t + ".zeros", "BIG.IMG"}});
         std::remove((t + ".zeros").c_str());
       },
       DRIVE_TOO_BIG},
      {"a gzip bomb: 64 MB of zeros",
       [](auto&, auto& t) { shell("head -c 64M /dev/zero | gzip -1 > " + shq(t)); }, DRIVE_TOO_BIG},
      {"a zip cut off in its member",
       [](auto& r, auto& t) {
         zip_to(t, {{r, "D.IMG"}});
         shell("truncate -s 900 " + shq(t));
       },
       DRIVE_BAD_IMAGE},
      {"a zip holding no image, only a text",
       [](auto&, auto& t) {
         shell("echo 'not a diskette' > " + shq(t + ".txt"));
         zip_to(t, {{t + ".txt", "README.TXT"}});
       },
       DRIVE_NOT_FAT},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string file = dir.file("hostile" + std::to_string(n++));
    c.make(raw, file);
    use(file);
    unsigned char s[512];
    EXPECT_EQ(abs_read(0, 0, s), -1) << c.what;
    EXPECT_TRUE(drive_error() == c.why || drive_error() == c.or_why)
        << c.what << ": " << drive_error_text(drive_error());
  }
  dsktrans_to(raw, dir.file("good.imd"), "imd");
  use(dir.file("good.imd"));
  expect_as_raw("a good image after the hostile ones");
}

} // namespace
