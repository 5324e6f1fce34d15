// Find in the real tavorn in an 80 x 25 pseudo-terminal: Alt+F7 and Ctrl+F open the window,
// Cyrillic typed as UTF-8 is found in a note whatever its case, and Enter or a left double
// click on a hit takes the active panel to it.
#include "tests/e2e/e2e_catalog.h"
#include "tests/e2e/vterm_terminal.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TavornFind : testing::Test {
  ScratchDir dir;
  std::unique_ptr<VtermTerminal> t;

  void SetUp() override {
#ifdef TAVORN_FBD_BIN
    ASSERT_EQ(
        "",
        load_catalog_rows(
            dir, ",GAMES,,part,1994-05-03,14:36:00,0,,,0,\n"
                 "\\GAMES,..,,part,1994-05-03,14:36:00,0,,,0,\n"
                 "\\GAMES,doom,exe,file,1993-12-10,10:00:00,2394113,BOX1,DSK01,1,id Software\n"
                 ",РАБОТА,,part,1994-05-03,14:36:00,0,,,0,\n"
                 "\\РАБОТА,..,,part,1994-05-03,14:36:00,0,,,0,\n"
                 "\\РАБОТА,taxes,txt,file,1995-01-02,09:00:00,512,ЯЩИК1,Ёлка,1,Налоги за 1994 год\n"
                 "\\РАБОТА,doom,exe,file,1995-01-02,09:00:00,1,BOX3,D09,1,\n"));
    ASSERT_EQ("", start_tavorn_in(dir, &t));
#else
    GTEST_SKIP() << "no catalog tool built";
#endif
  }

  // Opens Find with `key` and searches for mask and text, typed as a terminal sends them.
  void find(const char* key, const std::string& mask, const std::string& text) {
    t->send_key(key);
    ASSERT_TRUE(t->wait_for_text("Name mask")) << describe_screen(*t);
    for (int k = 0; k < 12; k++) t->send_key("Del");
    t->send(mask);
    t->send_key("Tab");
    for (int k = 0; k < 20; k++) t->send_key("Del");
    t->send(text);
    t->send_key("Enter");
  }
};

TEST_F(TavornFind, CyrillicTypedAsUtf8IsFoundAndEnterGoesToIt) {
  ASSERT_NO_FATAL_FAILURE(find("Alt+F7", "*.*", "НАЛОГИ"));
  ASSERT_TRUE(t->wait_for_text(" 1 item found ")) << describe_screen(*t);
  EXPECT_NE(t->row_text(6).find("S:\\РАБОТА\\taxes.txt"), std::string::npos) << describe_screen(*t);
  EXPECT_NE(t->row_text(6).find("ЯЩИК1  Ёлка"), std::string::npos);
  EXPECT_EQ(0x30, pc_attr(t->cell(6, 6))) << "the bar on the hit";
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text(" S:\\РАБОТА ")) << describe_screen(*t);
  EXPECT_TRUE(t->wait_until([&] { return t->row_text(17).find("taxes.txt") != std::string::npos; }))
      << describe_screen(*t);
}

TEST_F(TavornFind, ALeftDoubleClickOnTheSecondHitGoesToIt) {
  ASSERT_NO_FATAL_FAILURE(find("Ctrl+f", "doom.exe", ""));
  ASSERT_TRUE(t->wait_for_text(" 2 items found ")) << describe_screen(*t);
  EXPECT_NE(t->row_text(7).find("S:\\РАБОТА\\doom.exe"), std::string::npos) << describe_screen(*t);
  t->click(7, 20);
  t->click(7, 20);
  ASSERT_TRUE(t->wait_for_text(" S:\\РАБОТА ")) << describe_screen(*t);
  EXPECT_TRUE(t->wait_until([&] { return t->row_text(17).find("doom.exe") != std::string::npos; }))
      << describe_screen(*t);
  t->send_key("F10"); // the list is closed: keys go to the panels again
  ASSERT_TRUE(t->wait_for_text("Do you wish to quit")) << describe_screen(*t);
  t->send_key("Enter");
  EXPECT_TRUE(t->wait_exit());
}

} // namespace
