// Notes read from the diskette itself: DESCRIPT.ION's lines and FILE_ID.DIZ's text given to the
// items of a DISK table filled from a real image, their limits (a file over 64 KB, a chain that
// loops), and Copy carrying them into the catalog, as the tool's dump shows.
#include "catalog/disk_notes.h"
#include "commands/commands.h"
#include "commands_fixture.h"
#include "diskette/drives.h"
#include "fat_images.h"
#include "screen/keyboard.h"

#include <cstdlib>

namespace {

std::string note(const char* info) {
  return field(info, 60);
}

TEST(DizNote, TheTextBecomesOneLineOfSixtyCharacters) {
  struct Case {
    std::string text, note;
  };
  const Case cases[] = {
      {"SUPER GAME v1.0\r\nThe best game\r\n", "SUPER GAME v1.0 The best game"},
      {"  spaced   out \t\tand\ttabbed  ", "spaced out and tabbed"},
      {"bell\x07 and\x01 escape\x1b[1m", "bell and escape[1m"},
      {"the text\x1a and what follows the end-of-file mark", "the text"},
      {"\xC9\xCD\xCD\xBB \x8F\xE0\xA8\xA2\xA5\xE2", "\xC9\xCD\xCD\xBB \x8F\xE0\xA8\xA2\xA5\xE2"},
      {std::string(70, 'x'), std::string(60, 'x')},
      {std::string(59, 'x') + " yy", std::string(59, 'x')},
  };
  for (const Case& c : cases) {
    char n[60];
    ASSERT_EQ(diz_note(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size(), n), 1)
        << c.text;
    EXPECT_EQ(note(n), c.note) << c.text;
  }
  char n[60];
  EXPECT_EQ(diz_note(reinterpret_cast<const unsigned char*>(" \r\n\x07\t"), 5, n), 0);
}

struct DiskNotes : CommandTest {
  std::string img = dir.file("a.img");
  void SetUp() override {
    make_image(img, 1440);
    set_label(img, "BOX1@@DSK01");
    for (const char* f : {"README.TXT", "GAME.EXE", "SETUP.EXE", "LONGFILE.TXT", "RUS.TXT"})
      put_file(img, f, 100);
    make_dir(img, "DOCS");
    put_file(img, "DOCS/MANUAL.DOC", 100);
    put_file(img, "DOCS/INDEX.DOC", 100);
    drive_map('B', "");
    drive_map('A', img.c_str());
  }
  void TearDown() override {
    CommandTest::TearDown();
    drive_map('A', "");
  }
  void descript(const std::string& dos_path, const std::string& text) {
    put_text(img, dos_path, text);
    shell("mattrib -i " + shq(img) + " +h " + shq("::/" + dos_path));
  }
  // Alt+F1 and " A ": the left panel lists drive A; Tab gives it the focus.
  void choose_a() {
    keys({K_RIGHT, K_ENTER});
    EXPECT_EQ(1, dispatch_key(KC_ALT_F1, 1));
    EXPECT_EQ(0, dispatch_key(KC_TAB, 1));
  }
  std::string note_of(const std::string& item) {
    int i = index_of(0, item);
    return i < 0 ? "(no item " + item + ")" : note(tab[0][i].info);
  }
};

const std::string DESCRIPT =
    std::string("readme.txt Read this first\r\n"
                "GAME.EXE   The game itself\x04\xC2 data another program keeps here\r\n"
                "docs Manuals\r\n"
                "readme.txt A second line for a file is not taken\r\n"
                "LONGFILENAME.TXT a long name, not the 8.3 file LONGFILE.TXT\r\n"
                "rus.txt \x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0\r\n"
                "setup.exe\r\n"
                "\r\n"
                "descript.ion ") +
    std::string(80, 'd') + "\n";

TEST_F(DiskNotes, DescriptIonGivesEachItemItsLineAndFileIdDizTheRest) {
  descript("DESCRIPT.ION", DESCRIPT);
  put_text(img, "FILE_ID.DIZ", "ACME Utilities 2.0\r\n  for DOS\r\n\x1a");
  start();
  choose_a();
  EXPECT_EQ(note_of("readme.txt"), "Read this first");
  EXPECT_EQ(note_of("game.exe"), "The game itself");
  EXPECT_EQ(note_of("DOCS"), "Manuals");
  EXPECT_EQ(note_of("rus.txt"), "\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0") << "code page 866 kept";
  EXPECT_EQ(note_of("Descript.ion"), std::string(60, 'd'));
  // Not described: FILE_ID.DIZ's text.
  for (const char* item : {"setup.exe", "longfile.txt", "file_id.diz"})
    EXPECT_EQ(note_of(item), "ACME Utilities 2.0 for DOS") << item;

  run(KC_ENTER, 0); // into DOCS, which has neither file: no notes
  EXPECT_EQ(names(0), ".. index.doc manual.doc");
  for (int i = 0; i < inf[0].load; i++) EXPECT_EQ(note(tab[0][i].info), "") << i;
}

TEST_F(DiskNotes, ASubdirectoryHasItsOwnDescriptIon) {
  descript("DOCS/DESCRIPT.ION", "manual.doc The manual\r\n");
  start();
  choose_a();
  EXPECT_EQ(note_of("readme.txt"), "");
  run(KC_ENTER, 0);
  EXPECT_EQ(note_of("manual.doc"), "The manual");
  EXPECT_EQ(note_of("index.doc"), "");
  EXPECT_EQ(note_of(".."), "");
}

// A DESCRIPT.ION over 64 KB, and a FILE_ID.DIZ whose chain loops (its second cluster leads back
// to its first), give no notes; the directory lists as ever.
TEST_F(DiskNotes, ADescriptionFileTooBigOrDamagedGivesNoNotes) {
  descript("DESCRIPT.ION", "readme.txt Read this first\r\n" + std::string(65536, ' '));
  std::string diz;
  for (int i = 0; i < 200; i++) diz += "A package description over several clusters\r\n";
  put_text(img, "FILE_ID.DIZ", diz);
  std::vector<unsigned char> b = file_bytes(img);
  long entry = root_entry(img, "FILE_ID DIZ");
  uint16_t first = le16(&b[entry + DIR_CLUSTER]);
  long fat = le16(&b[BPB_RESERVED]) * 512L;
  auto fat12 = [&](uint16_t n) {
    uint16_t v = static_cast<uint16_t>(b[fat + n + n / 2] | b[fat + n + n / 2 + 1] << 8);
    return static_cast<uint16_t>(n & 1 ? v >> 4 : v & 0x0FFF);
  };
  uint16_t second = fat12(first);
  long at = fat + second + second / 2; // the second cluster's entry now names the first
  uint16_t old = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
  uint16_t v = second & 1 ? static_cast<uint16_t>((old & 0x000F) | first << 4)
                          : static_cast<uint16_t>((old & 0xF000) | first);
  patch(img, at, {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
  start();
  choose_a();
  EXPECT_EQ(inf[0].load, 8);
  for (int i = 0; i < inf[0].load; i++) EXPECT_EQ(note(tab[0][i].info), "") << i;
}

// Copy takes each item's own note through " All " and " Skip "; " Add " starts the editor with
// it. The catalog is then dumped by the tool as users would.
TEST_F(DiskNotes, CopyCarriesTheNotesIntoTheCatalog) {
  descript("DESCRIPT.ION", DESCRIPT);
  put_text(img, "FILE_ID.DIZ", "ACME Utilities 2.0\r\n");
  start();
  choose_a();
  select(0, {"readme.txt", "setup.exe"});
  keys({K_ENTER, K_RIGHT, K_ENTER}); // the destination; " All " to the first note question
  run(KC_F5, 0);
  inf[0].csp = index_of(0, "game.exe");
  keys({K_ENTER, K_ENTER}); // the destination; " Add "
  memcon_snap();
  keys({K_ENTER}); // the editor, left as it started
  run(KC_F5, 0);
  EXPECT_NE(memcon_snaps().back().find("The game itself"), std::string::npos)
      << "the editor starts with the item's note";
  EXPECT_EQ(note(rec("", "readme", "txt").info), "Read this first");
  EXPECT_EQ(note(rec("", "setup", "exe").info), "ACME Utilities 2.0");
  EXPECT_EQ(note(rec("", "game", "exe").info), "The game itself");
  stop_tavorn(mode);
  started = false;
#ifdef TAVORN_FBD_BIN
  std::string dump = shell_output(std::string(TAVORN_FBD_BIN) + " dump " + shq(base));
  EXPECT_NE(dump.find(",BOX1,DSK01,1,Read this first\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(",BOX1,DSK01,1,ACME Utilities 2.0\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(",BOX1,DSK01,1,The game itself\n"), std::string::npos) << dump;
#endif
}

// tavorn-fbd add reads the notes as the program does: each file's from DESCRIPT.ION or
// FILE_ID.DIZ, a directory's part from the DESCRIPT.ION beside it, and the image's own part
// (S:\BOX\DSK01) from the FILE_ID.DIZ at the diskette's root, which describes the diskette.
TEST_F(DiskNotes, TavornFbdAddGivesTheSameNotesAndTheImagesPartTheDiskettes) {
#ifdef TAVORN_FBD_BIN
  descript("DESCRIPT.ION", DESCRIPT);
  descript("DOCS/DESCRIPT.ION", "manual.doc The manual\r\n");
  put_text(img, "FILE_ID.DIZ", "ACME Utilities 2.0\r\n");
  std::string out = shell_output(std::string(TAVORN_FBD_BIN) + " add " + shq(base) + " 'S:\\BOX' " +
                                 shq(img) + " && " + TAVORN_FBD_BIN + " dump " + shq(base));
  for (const char* row :
       {"\\BOX,DSK01,,part,", "\\BOX\\DSK01,readme,txt,file,", "\\BOX\\DSK01,setup,exe,file,",
        "\\BOX\\DSK01,DOCS,,part,", "\\BOX\\DSK01\\DOCS,manual,doc,file,",
        "\\BOX\\DSK01\\DOCS,index,doc,file,"})
    EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
  auto note_in = [&](const std::string& row) {
    size_t at = out.find(row);
    if (at == std::string::npos) return std::string("(no row)");
    size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    return line.substr(line.rfind(',') + 1);
  };
  EXPECT_EQ(note_in("\\BOX,DSK01,,part,"), "ACME Utilities 2.0");
  EXPECT_EQ(note_in("\\BOX\\DSK01,..,,part,"), "") << "the note is the part's alone";
  EXPECT_EQ(note_in("\\BOX\\DSK01,readme,txt,file,"), "Read this first");
  EXPECT_EQ(note_in("\\BOX\\DSK01,setup,exe,file,"), "ACME Utilities 2.0");
  EXPECT_EQ(note_in("\\BOX\\DSK01,DOCS,,part,"), "Manuals");
  EXPECT_EQ(note_in("\\BOX\\DSK01\\DOCS,manual,doc,file,"), "The manual");
  EXPECT_EQ(note_in("\\BOX\\DSK01\\DOCS,index,doc,file,"), "");
#endif
}

} // namespace
