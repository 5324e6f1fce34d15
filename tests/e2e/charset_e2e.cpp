// The screen and the keys in the locale's character set: the real tavorn in a pseudo-terminal
// that speaks UTF-8, KOI8-R, CP866, CP1251, ISO-8859-5 or ASCII, under xterm's and the Linux
// console's terminfo. The terminal reads the program's bytes in its own set (lines it lacks drawn
// through the line-drawing set), and Cyrillic typed in that set finds a catalog's note.
#include "tests/e2e/e2e_catalog.h"
#include "tests/e2e/vterm_terminal.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The tests' own locales, made by localedef into a folder of this process and found through
// LOCPATH, so the machine's locales stay as they are.
const ScratchDir& locale_dir() {
  static ScratchDir dir;
  return dir;
}

// Makes ru_RU in the given charmap; the locale's name.
std::string make_locale(const std::string& charmap) {
  std::string name = "ru_RU." + charmap;
  if (std::filesystem::exists(locale_dir().file(name))) return name;
  std::string cmd =
      "localedef -c -i ru_RU -f " + charmap + " '" + locale_dir().file(name) + "' >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  // localedef says 1 for warnings about characters the set lacks; the locale is made all the same.
  EXPECT_TRUE(std::filesystem::exists(locale_dir().file(name)))
      << cmd << " gave " << rc << " (needs the locales package)";
  return name;
}

// Compares the screen's text with tests/golden/NAME.txt; TAVORN_UPDATE_GOLDEN=1 rewrites it.
void expect_golden_screen(const std::string& name, const std::string& got) {
  std::string path = std::string(TAVORN_GOLDEN_DIR) + "/" + name + ".txt";
  const char* update = std::getenv("TAVORN_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << got;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream want;
  want << in.rdbuf();
  ASSERT_FALSE(want.str().empty()) << "no golden screen " << path;
  EXPECT_EQ(want.str(), got) << "screen differs from " << path;
}

struct Case {
  const char* term;
  const char* charmap;  // the locale made for the case, or nullptr
  const char* lc_all;   // LC_ALL when no locale is made
  const char* terminal; // the set the terminal speaks, "" for UTF-8
  const char* golden;
};

const Case cases[] = {
    {"xterm-256color", nullptr, "C.UTF-8", "", "charset-full"},
    {"xterm-256color", "KOI8-R", nullptr, "KOI8-R", "charset-full"},
    {"xterm-256color", "CP866", nullptr, "IBM866", "charset-full"},
    {"xterm-256color", "CP1251", nullptr, "CP1251", "charset-single-lines"},
    {"xterm-256color", "ISO-8859-5", nullptr, "ISO-8859-5", "charset-single-lines"},
    {"xterm-256color", nullptr, "C", "", "charset-ascii"},
    {"xterm-256color", nullptr, "POSIX", "", "charset-ascii"},
    // A locale that is named but not installed still says which set the terminal has.
    {"xterm-256color", nullptr, "xx_XX.KOI8-R", "KOI8-R", "charset-full"},
    {"linux", nullptr, "C.UTF-8", "", "charset-full"},
    {"linux", "KOI8-R", nullptr, "KOI8-R", "charset-full"},
    {"linux", "CP1251", nullptr, "CP1251", "charset-single-lines"},
    {"linux", nullptr, "C", "", "charset-ascii"},
};

struct TavornCharset : testing::Test {
  ScratchDir dir;

  void SetUp() override {
#ifdef TAVORN_FBD_BIN
    ASSERT_EQ(
        "",
        load_catalog_rows(
            dir,
            ",GAMES,,part,1994-05-03,14:36:00,0,,,0,\n"
            "\\GAMES,..,,part,1994-05-03,14:36:00,0,,,0,\n"
            "\\GAMES,doom,exe,file,1993-12-10,10:00:00,2394113,BOX1,DSK01,1,id Software\n"
            ",РАБОТА,,part,1994-05-03,14:36:00,0,,,0,\n"
            "\\РАБОТА,..,,part,1994-05-03,14:36:00,0,,,0,\n"
            "\\РАБОТА,taxes,txt,file,1995-01-02,09:00:00,512,ЯЩИК1,Ёлка,1,Налоги за 1994 год\n"));
#else
    GTEST_SKIP() << "no catalog tool built";
#endif
  }
};

// Cyrillic typed in the terminal's own set finds the note (in UTF-8 where the set has no
// Cyrillic: an ASCII terminal is read as UTF-8 all the same), and the panel it leads to is drawn
// with the lines and letters that set has.
TEST_F(TavornCharset, EachSetDrawsTheKnownScreenAndReadsItsLetters) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + (c.charmap ? c.charmap : c.lc_all));
    TermOptions opt;
    opt.cwd = dir.path;
    opt.term = c.term;
    opt.charset = c.terminal;
    opt.locale = c.charmap ? make_locale(c.charmap) : c.lc_all;
    opt.env = {"LOCPATH=" + locale_dir().path, "LC_CTYPE", "LANG"};
    opt.separate_stderr = true;
    VtermTerminal t({TAVORN_BIN}, opt);
    ASSERT_TRUE(t.wait_for_text("10Quit")) << describe_screen(t);
    t.send_key("Down");
    t.send_key("Down");
    t.send_key("Alt+F7");
    ASSERT_TRUE(t.wait_for_text("Name mask")) << describe_screen(t);
    t.send_key("Tab");
    t.send_text("налоги");
    t.send_key("Enter");
    ASSERT_TRUE(t.wait_for_text(" 1 item found ")) << describe_screen(t);
    t.send_key("Enter");
    ASSERT_TRUE(t.wait_for_gone(" 1 item found ")) << describe_screen(t);
    t.settle(50);
    expect_golden_screen(c.golden, t.screen_text());
    t.send_key("F10");
    ASSERT_TRUE(t.wait_for_text("Do you wish to quit")) << describe_screen(t);
    t.send_key("Enter");
    EXPECT_TRUE(t.wait_exit()) << describe_screen(t);
    EXPECT_EQ(0, t.exit_code()) << t.err_text;
  }
}

} // namespace
