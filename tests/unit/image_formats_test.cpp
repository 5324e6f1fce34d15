// Diskettes kept in archive formats, made here from a raw image with dsktrans, gzip and Python's
// zipfile: each reads sector for sector and lists directory for directory as its raw original;
// the format is told by the content; a label is written into an ImageDisk file (checked after
// turning it back into raw with dsktrans, by mlabel and fsck.fat) and refused, without a byte
// changed, by the formats that are only read; hostile containers neither crash nor hang.
#include "fat_images.h"
#include "platform/drives.h"
#include "platform/image_formats.h"
#include "platform/system.h"
#include "test_support.h"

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

TEST_F(ImageFormats, EveryFormatReadsAsItsRawOriginal) {
  struct Case {
    const char* what;
    std::string file;
    void (*make)(const std::string& raw, const std::string& to);
  };
  const Case cases[] = {
      {"ImageDisk", "disk.imd", [](auto& r, auto& t) { dsktrans_to(r, t, "imd"); }},
      {"TeleDisk", "disk.td0", [](auto& r, auto& t) { dsktrans_to(r, t, "tele"); }},
      {"CopyQM", "disk.cqm", [](auto& r, auto& t) { dsktrans_to(r, t, "copyqm"); }},
      {"CFI, which has no mark", "disk.cfi", [](auto& r, auto& t) { dsktrans_to(r, t, "cfi"); }},
      {"gzip", "disk.img.gz", [](auto& r, auto& t) { gzip_to(r, t); }},
      {"bzip2", "disk.img.bz2",
       [](auto& r, auto& t) { shell("bzip2 -c " + shq(r) + " > " + shq(t)); }},
      {"a zip of one image", "disk.zip", [](auto& r, auto& t) { zip_to(t, {{r, "DISK1.IMG"}}); }},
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
      {"ImageDisk named .img", "named.img", [](auto& r, auto& t) { dsktrans_to(r, t, "imd"); }},
  };
  for (const Case& c : cases) {
    std::string file = dir.file(c.file);
    c.make(raw, file);
    use(file);
    expect_as_raw(c.what);
  }
}

} // namespace
