// The search of the whole catalog on a real file: the mask rules of selecting, the text in box,
// disk and note without regard to case (Latin and Cyrillic, ё included), what is never found,
// the list's order and its cap; and the one case table that part names are upper-cased by.
#include "catalog/catalog_search.h"
#include "catalog/letter_case.h"
#include "catalog_fixture.h"

#include <string>
#include <vector>

namespace {

struct Search : CatalogTest {
  void SetUp() override { open_base(); }

  void put(const std::string& path, const std::string& name, const std::string& ext,
           unsigned char attr = ATTR_FILE, const std::string& box = "",
           const std::string& disk = "", const std::string& info = "") {
    FILE_ZAP r = make_rec(path, name, ext, attr, utf8_to_cp866(info));
    put_field(r.box, 6, utf8_to_cp866(box));
    put_field(r.disk, 5, utf8_to_cp866(disk));
    add(r);
  }

  // A small catalog: the root, \GAMES with \GAMES\OLD inside, \GAMES2 and \UTILS.
  void catalog() {
    put("", "GAMES", "", ATTR_PART);
    put("\\GAMES", "..", "", ATTR_PART);
    put("\\GAMES", "doom", "exe", ATTR_FILE, "BOX1", "DSK01", "Налоги за 1994 год");
    put("\\GAMES", "DOOM", "EXE", ATTR_FILE, "BOX1", "DSK02");
    put("\\GAMES", "OLD", "", ATTR_PART);
    put("\\GAMES\\OLD", "..", "", ATTR_PART);
    put("\\GAMES\\OLD", "doom", "exe", ATTR_FILE, "BOX2", "DSK07", "the first release");
    put("\\GAMES\\OLD", "readme", "", ATTR_FILE, "BOX2", "DSK07", "TAX 1994 return");
    put("", "GAMES2", "", ATTR_PART);
    put("\\GAMES2", "..", "", ATTR_PART);
    put("\\GAMES2", "doom", "exe", ATTR_FILE, "ЯЩИК", "ЁЛКА", "");
    put("\\UTILS", "doom", "ex?", ATTR_FILE, "TAXTAX", "1994", "box and disk lie side by side");
    put("", "autoexec", "bat", ATTR_FILE, "BOX0", "BOOT1", "the boot diskette");
    put("\\EDGE", "full", "txt", ATTR_FILE, "ABCDEF", "GHIJK", std::string(58, '.') + "YQ");
    put("", "gone", "exe", ATTR_FILE, "BOX0", "BOOT1", "tax 1994, deleted");
    FILE_ZAP key = make_rec("", "gone", "exe");
    FILE_ZAP found;
    ASSERT_EQ(find(fd, &found, &key, 175), 1);
    ASSERT_EQ(delete_rec(fd, &found, 175), 1);
  }

  // The hits in list order as PATH\NAME.EXT, and how many were found.
  std::string hits(const std::string& mask, const std::string& text, long most = 100,
                   long* found = nullptr) {
    SEARCH_QUERY q;
    search_query(&q, utf8_to_cp866(mask).c_str(), utf8_to_cp866(text).c_str());
    std::vector<SEARCH_HIT> got;
    int failed = -1;
    long n = search_sorted(fd, &q, most, &got, &failed);
    EXPECT_EQ(failed, 0);
    if (found) *found = n;
    std::string s;
    for (const SEARCH_HIT& h : got) {
      std::string ext = field(h.rec.ext, 3);
      s += field(h.rec.path, 79) + "\\" + field(h.rec.name, 8) + (ext.empty() ? "" : "." + ext) +
           " ";
    }
    return s;
  }
};

TEST_F(Search, TheMaskFollowsTheRulesOfSelecting) {
  catalog();
  struct Case {
    const char* mask;
    const char* want;
  } cases[] = {
      // Case does not matter: files copied from a diskette are kept in lower case.
      {"doom.exe",
       "\\GAMES\\DOOM.EXE \\GAMES\\doom.exe \\GAMES\\OLD\\doom.exe \\GAMES2\\doom.exe "},
      {"DOOM.EXE",
       "\\GAMES\\DOOM.EXE \\GAMES\\doom.exe \\GAMES\\OLD\\doom.exe \\GAMES2\\doom.exe "},
      {"d*.e*", "\\GAMES\\DOOM.EXE \\GAMES\\doom.exe \\GAMES\\OLD\\doom.exe \\GAMES2\\doom.exe "
                "\\UTILS\\doom.ex? "},
      {"doom.ex?", "\\UTILS\\doom.ex? "},                           // '?' is only itself
      {"*", "\\GAMES \\GAMES2 \\GAMES\\OLD \\GAMES\\OLD\\readme "}, // no extension only
      {"games", "\\GAMES "},                                        // a part, found as a part
      {"gone.exe", ""},                                             // deleted
      {"..", ""},                                                   // back-links never
      {"*.*", "\\GAMES \\GAMES2 \\autoexec.bat \\EDGE\\full.txt \\GAMES\\DOOM.EXE \\GAMES\\OLD "
              "\\GAMES\\doom.exe "
              "\\GAMES\\OLD\\doom.exe \\GAMES\\OLD\\readme \\GAMES2\\doom.exe \\UTILS\\doom.ex? "},
  };
  for (const Case& c : cases) EXPECT_EQ(hits(c.mask, ""), c.want) << c.mask;
  EXPECT_EQ(hits("", ""), hits("*.*", "")) << "a blank mask is *.*";
  EXPECT_EQ(hits("            ", ""), hits("*.*", ""));
}

TEST_F(Search, TheTextIsFoundInBoxDiskAndNoteWithoutRegardToCase) {
  catalog();
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"tax 1994", "\\GAMES\\OLD\\readme "},    // only a note holds it; the deleted one is gone
      {"TaX 1994   ", "\\GAMES\\OLD\\readme "}, // trailing blanks do not count
      {"box2", "\\GAMES\\OLD\\doom.exe \\GAMES\\OLD\\readme "},
      {"dsk0", "\\GAMES\\DOOM.EXE \\GAMES\\doom.exe \\GAMES\\OLD\\doom.exe \\GAMES\\OLD\\readme "},
      {"tax19", ""},                         // never from the box into the disk
      {"налоги", "\\GAMES\\doom.exe "},      // а-п and the capitals
      {"ЗА 1994 ГОД", "\\GAMES\\doom.exe "}, // and р-я
      {"ящик", "\\GAMES2\\doom.exe "},
      {"ёлка", "\\GAMES2\\doom.exe "}, // ё folds to Ё for a search
      {"boot", "\\autoexec.bat "},
      {"nowhere", ""},
      {"abcdef", "\\EDGE\\full.txt "}, // fields filled to their last place
      {"ghijk", "\\EDGE\\full.txt "},
      {"fg", ""},                  // never from the box into the disk
      {"yq", "\\EDGE\\full.txt "}, // the note's last places, the record's last bytes
      {"q", "\\EDGE\\full.txt "},
      {"q.", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(hits("*.*", c.text), c.want) << c.text;
  EXPECT_EQ(hits("readme", "1994"), "\\GAMES\\OLD\\readme ") << "mask and text together";
  EXPECT_EQ(hits("doom.exe", "return"), "");
}

TEST_F(Search, TheFirstHitsInListOrderAreKeptAndAllAreCounted) {
  for (int k = 30; k >= 1; k--) put("\\P" + std::to_string(k % 3), "F" + std::to_string(k), "");
  long found = 0;
  EXPECT_EQ(hits("*", "", 4, &found), "\\P0\\F12 \\P0\\F15 \\P0\\F18 \\P0\\F21 ");
  EXPECT_EQ(found, 30);
  EXPECT_EQ(hits("*", "", 0, &found), "");
  EXPECT_EQ(found, 30) << "counted even when nothing is kept";
}

TEST_F(Search, AReadErrorIsReported) {
  catalog();
  SEARCH_QUERY q;
  search_query(&q, "*.*", "");
  std::vector<SEARCH_HIT> got;
  int failed = 0;
  EXPECT_EQ(search_sorted(-1, &q, 10, &got, &failed), 0); // a handle that is no catalog
  EXPECT_EQ(failed, 1);
}

TEST(LetterCase, OneTableFoldsEveryLetterAndPartNamesKeepTheirOwnRule) {
  const std::string lower =
      utf8_to_cp866("abcdefghijklmnopqrstuvwxyzабвгдежзийклмнопрстуфхцчшщъыьэюяёєїў");
  const std::string upper =
      utf8_to_cp866("ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁЄЇЎ");
  ASSERT_EQ(lower.size(), upper.size());
  for (size_t i = 0; i < lower.size(); i++) {
    auto l = static_cast<unsigned char>(lower[i]), u = static_cast<unsigned char>(upper[i]);
    EXPECT_EQ(cp866_fold[l], u) << i;
    EXPECT_EQ(cp866_fold[u], u) << i;
    EXPECT_EQ(cp866_upper(l), l >= 0xF0 ? l : u) << "ё and its row stay in part names";
  }
  int letters = 0;
  for (int c = 0; c < 256; c++) letters += cp866_fold[static_cast<size_t>(c)] != c;
  EXPECT_EQ(letters, static_cast<int>(lower.size())) << "nothing but the letters changes";
}

} // namespace
