// Names from a diskette or a zip that the catalog could not hold as they are (a newline, a TAB, an
// ESC, a backslash, a blank inside, nothing but blanks; a label with a newline), catalogued by
// Copy from a DISK table and by tavorn-fbd add: each is stored mended, its note saying what it
// was, and the catalog passes tavorn-fbd check and comes back whole from its own dump.
#include "commands/commands.h"
#include "commands_fixture.h"
#include "diskette/drives.h"
#include "fat_images.h"
#include "fbd_run.h"
#include "screen/keyboard.h"

#include <algorithm>
#include <cstdio>

#ifdef TAVORN_FBD_BIN

namespace {

// The root entries of F1.TXT ... F7.TXT patched into what no DOS writes, and what each becomes.
struct ODD {
  const char* file;                // as put on the image
  std::vector<unsigned char> name; // the 11 bytes the entry gets
  const char* mended;              // NAME.EXT in the catalog
  const char* note;
};
const ODD odd[] = {
    {"F1.TXT",
     {'F', '\n', ' ', ' ', ' ', ' ', ' ', ' ', 'T', 'X', 'T'},
     "f_.txt",
     "named \"F\\x0a.TXT\""},
    {"F2.TXT",
     {'F', '\t', 'B', ' ', ' ', ' ', ' ', ' ', 'T', 'X', 'T'},
     "f_b.txt",
     "named \"F\\x09B.TXT\""},
    {"F3.TXT",
     {0x1B, '[', '2', 'J', ' ', ' ', ' ', ' ', 'T', 'X', 'T'},
     "_[2j.txt",
     "named \"\\x1b[2J.TXT\""},
    {"F4.TXT",
     {'A', '\\', 'B', ' ', ' ', ' ', ' ', ' ', 'T', 'X', 'T'},
     "a_b.txt",
     "named \"A\\B.TXT\""},
    {"F5.TXT",
     {'M', 'Y', ' ', 'F', 'I', 'L', 'E', ' ', 'T', 'X', 'T'},
     "my_file.txt",
     "named \"MY FILE.TXT\""},
    {"F6.TXT", {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'T', 'X', 'T'}, "_.txt", "named \".TXT\""},
    {"F7.TXT", {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, "_", "named \"\""},
};

// An image holding OK.TXT and the odd entries, its label BOX\nA D0001 (a newline in the box).
void make_odd_image(const std::string& img) {
  make_image(img, 1440);
  set_label(img, "BOXA@@D0001");
  put_file(img, "OK.TXT", 2);
  for (const ODD& o : odd) put_file(img, o.file, 3);
  long at = root_entry(img, "BOXA@@D0001");
  patch(img, at + 3, {'\n'});
  for (const ODD& o : odd) {
    std::string n = o.file;
    std::string entry11 = n.substr(0, 2) + "      TXT";
    patch(img, root_entry(img, entry11), o.name);
  }
}

// check passes, and dump | load | dump gives the same CSV.
void expect_sound(const std::string& base) {
  RUN check = run_fbd("check " + shq(base));
  EXPECT_EQ(0, check.status) << check.out << check.err;
  RUN dump = run_fbd("dump " + shq(base));
  ASSERT_EQ(0, dump.status) << dump.err;
  std::FILE* f = std::fopen("dump.csv", "wb");
  ASSERT_TRUE(f);
  std::fwrite(dump.out.data(), 1, dump.out.size(), f);
  std::fclose(f);
  RUN load = run_fbd("load dump.csv BACK.FBD");
  ASSERT_EQ(0, load.status) << load.err;
  EXPECT_EQ(dump.out, run_fbd("dump BACK.FBD").out);
  std::filesystem::remove("BACK.FBD");
}

struct OddNames : CommandTest {
  std::string img = dir.file("odd.img");
  void SetUp() override { make_odd_image(img); }
  void TearDown() override {
    CommandTest::TearDown();
    drive_map('A', "");
  }
  void expect_mended(const std::string& place) {
    for (const ODD& o : odd) {
      std::string m = o.mended;
      size_t dot = m.find('.');
      FILE_ZAP r = rec(place, m.substr(0, dot), dot == std::string::npos ? "" : m.substr(dot + 1));
      EXPECT_EQ(o.note, field(r.info, 60)) << o.mended;
      EXPECT_EQ("BOX_", field(r.box, 6)) << o.mended;
    }
  }
};

TEST_F(OddNames, CopyFromADiskTableStoresTheNamesMended) {
  start();
  drive_map('B', "");
  drive_map('A', img.c_str());
  keys({K_RIGHT, K_ENTER});
  ASSERT_EQ(1, dispatch_key(KC_ALT_F1, 1));
  ASSERT_EQ(0, dispatch_key(KC_TAB, 1));
  EXPECT_EQ(1 + std::size(odd), static_cast<size_t>(inf[0].load));
  EXPECT_EQ("BOX_  D0001", std::string(inf[0].label, 11));
  for (int i = 0; i < inf[0].load; i++) tab[0][i].color = COLOR_SELECTED;
  inf[0].sel = inf[0].load;
  keys({K_ENTER, K_RIGHT, K_ENTER}); // the destination; " All " to the note question
  run(KC_F5, 0);
  expect_mended("");
  closef(fcfbd);
  fcfbd = -1;
  expect_sound(base);
}

TEST_F(OddNames, AddStoresTheNamesMendedAndShowsNoControlCharacter) {
  RUN r = run_fbd("add BASE.FBD 'S:\\B' " + shq(img));
  EXPECT_EQ(0, r.status) << r.out << r.err;
  fcfbd = openf(base.c_str());
  expect_mended("\\B\\D0001");
  closef(fcfbd);
  fcfbd = -1;
  expect_sound(base);
}

TEST_F(OddNames, AZipMemberNamedWithEscapeSequencesIsShownEscaped) {
  std::string plain = dir.file("plain.img");
  make_image(plain, 720);
  put_file(plain, "A.TXT");
  zip_to(dir.file("box.zip"), {{img, "\x1b[31mred\x1b[0m.img"}, {plain, "b\x07.img"}});
  RUN r = run_fbd("add BASE.FBD 'S:\\B' box.zip");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(std::string::npos, r.out.find('\x1b')) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find('\x07')) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("\\x1b[31mred\\x1b[0m.img  BOX_  D0001")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("b\\x07.img  TAVORN  00002")) << r.out;
  expect_sound(base);
}

// Directories D1 and D2 whose root entries are patched to hold a newline and a backslash, shown
// as D_1 and D_2; each holds two files and a DESCRIPT.ION for them.
struct ODD_DIR {
  const char* dir;
  std::vector<unsigned char> name;
  const char* shown;
  const char *first, *second;
};
const ODD_DIR odd_dirs[] = {{"D1", {'D', '\n', '1'}, "D_1", "a", "b"},
                            {"D2", {'D', '\\', '2'}, "D_2", "c", "d"}};

void make_odd_dirs(const std::string& img) {
  make_image(img, 1440);
  set_label(img, "BOX1");
  for (const ODD_DIR& d : odd_dirs) {
    std::string at = std::string(d.dir) + "/", one = std::string(d.first) + ".TXT",
                two = std::string(d.second) + ".TXT";
    make_dir(img, d.dir);
    put_file(img, at + one, 5);
    put_file(img, at + two, 7);
    put_text(img, at + "DESCRIPT.ION", one + " the first of " + d.dir + "\r\n" + two + " next\r\n");
  }
  for (const ODD_DIR& d : odd_dirs)
    patch(img, root_entry(img, std::string(d.dir) + "         "), d.name);
}

// Enter lists a mended directory from the diskette's own entries, its files with the notes
// its DESCRIPT.ION gives; ".." leads back; Copy stores the files as tavorn-fbd add does.
TEST_F(OddNames, AMendedDirectoryIsEnteredAndItsFilesCopiedAsAddStoresThem) {
  std::string dirs = dir.file("dirs.img");
  make_odd_dirs(dirs);
  RUN added = run_fbd("add ADD.FBD 'S:\\B' " + shq(dirs));
  ASSERT_EQ(0, added.status) << added.out << added.err;
  std::vector<FILE_ZAP> by_add = file_records(dir.file("ADD.FBD"));
  start();
  drive_map('B', "");
  drive_map('A', dirs.c_str());
  keys({K_RIGHT, K_ENTER});
  ASSERT_EQ(1, dispatch_key(KC_ALT_F1, 1));
  ASSERT_EQ(0, dispatch_key(KC_TAB, 1));
  for (const ODD_DIR& d : odd_dirs) {
    SCOPED_TRACE(d.shown);
    std::string one = std::string(d.first) + ".txt", two = std::string(d.second) + ".txt";
    int at = index_of(0, d.shown);
    ASSERT_GE(at, 0) << names(0);
    inf[0].cap = 0;
    inf[0].csp = at;
    run(KC_ENTER, 0);
    EXPECT_EQ(std::string("\\") + d.shown, field(inf[0].path, 79));
    EXPECT_EQ(".. " + one + " " + two + " descript.ion", names(0));
    EXPECT_EQ(std::string("the first of ") + d.dir, field(tab[0][index_of(0, one)].info, 60));
    select(0, {one, two});
    keys({K_ENTER, K_RIGHT, K_ENTER}); // the destination; " All " to the note question
    run(KC_F5, 0);
    for (const char* file : {d.first, d.second}) {
      FILE_ZAP copied = rec("", file, "txt");
      std::string place = std::string("\\B\\DIRS\\") + d.shown;
      auto added_rec = std::find_if(by_add.begin(), by_add.end(), [&](const FILE_ZAP& r) {
        return field(r.path, 79) == place && field(r.name, 8) == file;
      });
      ASSERT_NE(by_add.end(), added_rec) << place << "\\" << file;
      EXPECT_EQ(0, std::memcmp(copied.name, added_rec->name,
                               offsetof(FILE_ZAP, ndsk) - offsetof(FILE_ZAP, name)))
          << file;
      EXPECT_EQ(field(added_rec->info, 60), field(copied.info, 60)) << file;
    }
    ASSERT_EQ(0, index_of(0, ".."));
    inf[0].cap = inf[0].csp = 0;
    run(KC_ENTER, 0);
    EXPECT_EQ("", field(inf[0].path, 79));
    EXPECT_EQ(at, inf[0].cap + inf[0].csp);
  }
}

} // namespace

#endif
