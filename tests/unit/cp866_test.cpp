// Code page 866 and Unicode: every code has a glyph of width 1 that maps back to it, the PC's
// symbols for the control codes, and text conversion in both directions.
#include "base/cp866.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

TEST(Cp866, EveryCodeHasOneGlyphOfWidthOneThatMapsBack) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  for (int c = 0; c < 256; c++) {
    SCOPED_TRACE(c);
    char32_t u = cp866_to_unicode(static_cast<unsigned char>(c));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(u)), 1);
    if (c == 0) {
      EXPECT_EQ(u, U' '); // code 0 shows as a blank
      continue;
    }
    EXPECT_TRUE(seen.insert(u).second) << "glyph used twice";
    EXPECT_EQ(unicode_to_cp866(u), c);
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(Cp866, GlyphsOfTheControlCodesBoxesAndLetters) {
  struct Case {
    unsigned char code;
    const char* utf8;
  } cases[] = {{0x01, "☺"}, {0x10, "►"}, {0x11, "◄"}, {0x18, "↑"}, {0x1F, "▼"},
               {0x7F, "⌂"}, {0x80, "А"}, {0x9F, "Я"}, {0xA0, "а"}, {0xAF, "п"},
               {0xE0, "р"}, {0xEF, "я"}, {0xF0, "Ё"}, {0xF1, "ё"}, {0xB0, "░"},
               {0xB3, "│"}, {0xBA, "║"}, {0xBB, "╗"}, {0xC4, "─"}, {0xC9, "╔"},
               {0xCD, "═"}, {0xDA, "┌"}, {0xDB, "█"}, {0xFC, "№"}, {0xFF, "\u00A0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(cp866_to_utf8(c.code), c.utf8);
  }
}

TEST(Cp866, TextBothWays) {
  EXPECT_EQ(utf8_to_cp866("Диск A: ╔═╗"), "\x84\xa8\xe1\xaa A: \xc9\xcd\xbb");
  EXPECT_EQ(cp866_text_to_utf8("\x84\xa8\xe1\xaa A: \xc9\xcd\xbb"), "Диск A: ╔═╗");
  EXPECT_EQ(utf8_to_cp866("€x"), "?x");    // no code in 866
  EXPECT_EQ(utf8_to_cp866("a\xd0"), "a?"); // cut short
  EXPECT_EQ(utf8_to_cp866("\xff"
                          "b"),
            "?b"); // not UTF-8
  EXPECT_EQ(unicode_to_cp866(U'€'), -1);
  EXPECT_EQ(unicode_to_cp866(U'\r'), 13); // control codes stay what they are
}
