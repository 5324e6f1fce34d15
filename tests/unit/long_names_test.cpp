// Windows long names on images written by mcopy from long host names: the directory search
// gives each entry the long name mdir shows for it, pieces whose checksum or order is wrong
// are dropped, and a DISK table gives the long name to the note after what DESCRIPT.ION says
// when both fit and shows it on its info line in the 8.3 name's place.
#include "diskette/drives.h"
#include "fat_images.h"
#include "panel_fixture.h"
#include "panels/long_names.h"

#include <map>

namespace {

struct LongNames : PanelFixture {
  std::string img;
  void SetUp() override {
    PanelFixture::SetUp();
    bare_panels();
    img = dir.file("a.img");
    make_image(img, 1440);
    for (const char* name :
         {"Letter to Grandma.txt", "A very long name for a game.exe", "two.dots.here", "Short.Txt"})
      put_file(img, name, 20);
    put_file(img, "README.TXT", 20);
    drive_map('A', img.c_str());
  }
  void TearDown() override {
    drive_map('A', "");
    PanelFixture::TearDown();
  }
  // NAME.EXT as the panel shows it, or NAME alone.
  static std::string shown_name(const ITEM_STRU& it) {
    std::string name(it.name, 8), ext(it.ext, 3);
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    ext = ext.substr(0, ext.find_last_not_of(' ') + 1);
    return ext.empty() ? name : name + "." + ext;
  }
  // 8.3 name -> long name, as the directory search gives them.
  std::map<std::string, std::string> searched() {
    std::map<std::string, std::string> m;
    FIND_RESULT f;
    for (int r = dos_findfirst("A:\\*.*", 0x37, &f); r == 0; r = dos_findnext(&f))
      m[f.name] = f.long_name;
    return m;
  }
  // 8.3 name -> long name, as mdir shows them (the long name after the time, when there is one).
  std::map<std::string, std::string> mdir_names() {
    std::map<std::string, std::string> m;
    std::string out = shell_output("mdir -i " + shq(img) + " ::");
    size_t at = 0;
    while (at < out.size()) {
      size_t end = out.find('\n', at);
      std::string line = out.substr(at, end - at);
      at = end == std::string::npos ? out.size() : end + 1;
      if (line.size() < 36 || line[0] == ' ' || line.find("Directory") == 0) continue;
      std::string name = line.substr(0, 8), ext = line.substr(9, 3);
      name = name.substr(0, name.find_last_not_of(' ') + 1);
      ext = ext.substr(0, ext.find_last_not_of(' ') + 1);
      std::string shown = ext.empty() ? name : name + "." + ext;
      std::string tail = line.size() > 42 ? line.substr(42) : "";
      m[shown] = tail.substr(0, tail.find_last_not_of(' ') + 1);
    }
    return m;
  }
};

TEST_F(LongNames, TheSearchGivesTheLongNamesMdirShows) {
  std::map<std::string, std::string> got = searched(), want = mdir_names();
  EXPECT_EQ(got["LETTER~1.TXT"], "Letter to Grandma.txt");
  EXPECT_EQ(got["TWODOT~1.HER"], "two.dots.here");
  for (auto& [name, long_name] : want) {
    SCOPED_TRACE(name);
    // A name that differs from its 8.3 form in case alone gives no long name.
    bool case_only = long_name.size() == name.size() &&
                     std::equal(name.begin(), name.end(), long_name.begin(), [](char a, char b) {
                       return std::toupper(static_cast<unsigned char>(a)) ==
                              std::toupper(static_cast<unsigned char>(b));
                     });
    EXPECT_EQ(got[name], case_only ? "" : long_name);
  }
  EXPECT_EQ(got.size(), want.size());
}

TEST_F(LongNames, PiecesThatDoNotBelongAreDropped) {
  long letter = root_entry(img, "LETTER~1TXT");
  ASSERT_GT(letter, 0);
  patch(img, letter - 32 + 13, {0x00}); // the last piece before it: another name's checksum
  long game = root_entry(img, "AVERYL~1EXE");
  ASSERT_GT(game, 0);
  patch(img, game - 64, {0xE5}); // its first piece deleted: the rest are orphans
  std::map<std::string, std::string> got = searched();
  EXPECT_EQ(got["LETTER~1.TXT"], "");
  EXPECT_EQ(got["AVERYL~1.EXE"], "");
  EXPECT_EQ(got["TWODOT~1.HER"], "two.dots.here");
}

TEST_F(LongNames, ADiskTableShowsTheLongNameAndPutsItInTheNote) {
  put_text(img, "DESCRIPT.ION",
           "LETTER~1.TXT For her birthday\r\nTWODOT~1.HER " + std::string(50, 'x') + "\r\n");
  inf[0].drive = 'A';
  inf[0].nr = rows - 6;
  fill_buff(0);
  show_active(0);
  auto note_of = [&](const std::string& name) {
    for (int i = 0; i < inf[0].load; i++)
      if (std::string(tab[0][i].name, 8) == name) {
        std::string n(tab[0][i].info, 60);
        return n.substr(0, n.find_last_not_of(' ') + 1);
      }
    return std::string("?");
  };
  EXPECT_EQ(note_of("letter~1"), "For her birthday Letter to Grandma.txt");
  EXPECT_EQ(note_of("twodot~1"), std::string(50, 'x')) << "no room for both";
  EXPECT_EQ(note_of("averyl~1"), "A very long name for a game.exe");
  EXPECT_EQ(note_of("readme  "), "");
}

// The info line of each item under the bar, in either panel of the 80-column screen: a long
// name in the 8.3 name's cells and the blanks a file's size leaves but two, cut with a `~`;
// the size, date and time in the cells an 8.3 item has them.
TEST_F(LongNames, TheInfoLineShowsTheLongNameInTheNamesPlace) {
  put_file(img, "Fits the room.txt", 100);
  put_file(img, "Fits the room.text", 100);
  put_file(img, "A very long list.dat", 1000000);
  make_dir(img, "Program Files");
  struct {
    const char* item;
    const char* line;
  } cases[] = {
      {"readme.txt", "readme.txt          20  7/06/95  12:34"},
      {"twodot~1.her", "two.dots.here       20  7/06/95  12:34"},
      {"letter~1.txt", "Letter to Grandma~  20  7/06/95  12:34"},
      {"fitsth~1.txt", "Fits the room.txt  100  7/06/95  12:34"},
      {"fitsth~1.tex", "Fits the room.te~  100  7/06/95  12:34"},
      {"averyl~1.dat", "A very long~   1000000  7/06/95  12:34"},
      {"progra~1", "Program Fil~ ◄SUB-DIR►  7/06/95  12:34"},
  };
  for (int nt : {0, 1}) {
    inf[nt].drive = 'A';
    inf[nt].nr = rows - 6;
    fill_buff(nt);
    show_active(nt);
    int xb = inf[nt].xb;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(nt) + " " + c.item);
      int at = -1;
      for (int i = 0; i < inf[nt].load; i++)
        if (strcasecmp(shown_name(tab[nt][i]).c_str(), c.item) == 0) at = i;
      ASSERT_GE(at, 0);
      inf[nt].cap = 0;
      inf[nt].csp = at;
      draw_info(nt);
      std::string row = cols(rows - 3, xb, xb + 39);
      EXPECT_EQ(row, std::string("║") + c.line + "║");
    }
  }
}

} // namespace
