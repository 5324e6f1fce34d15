// The locale's character set against the real terminfo entries and iconv: what each kind of glyph
// goes out as in each set (the set's own byte, the line-drawing set, an ASCII look-alike, '?'),
// the 8-bit keys read back, and the set the environment names.
#include "platform/terminal_parts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

TermCaps caps_of(const char* term) {
  EXPECT_TRUE(term_setup(term, -1)) << term;
  return term_caps_load();
}

TEST(TerminalCharset, EachGlyphInTheSetsOwnByteThenLineDrawingThenALookAlike) {
  struct Case {
    const char* codeset;
    const char* term;
    unsigned char code; // code page 866
    const char* bytes;
    bool line_drawing;
  } cases[] = {
      {"UTF-8", "xterm-256color", 0xC9, "╔", false},
      {"UTF-8", "linux", 0xA0, "а", false},
      {"UTF-8", "xterm-256color", 0x10, "►", false},
      {"KOI8-R", "xterm-256color", 0xA0, "\xC1", false}, // а
      {"KOI8-R", "xterm-256color", 0x9F, "\xF1", false}, // Я
      {"KOI8-R", "xterm-256color", 0xC9, "\xA5", false}, // ╔: KOI8-R has the double lines
      {"KOI8-R", "xterm-256color", 0xB1, "\x91", false}, // ▒
      {"KOI8-R", "xterm-256color", 0x10, ">", false},    // ►: xterm has no arrows to draw
      {"KOI8-R", "linux", 0x10, "+", true},
      {"IBM866", "xterm-256color", 0xA0, "\xA0", false},
      {"IBM866", "xterm-256color", 0xC9, "\xC9", false},
      {"IBM866", "xterm-256color", 0x01, "?", false}, // ☺ is a control code there
      {"CP1251", "xterm-256color", 0xA0, "\xE0", false},
      {"CP1251", "xterm-256color", 0xF0, "\xA8", false}, // Ё
      {"CP1251", "xterm-256color", 0xFC, "\xB9", false}, // №
      {"CP1251", "xterm-256color", 0xC9, "l", true},     // ╔ as ┌
      {"CP1251", "xterm-256color", 0xCD, "q", true},     // ═ as ─
      {"CP1251", "xterm-256color", 0xBA, "x", true},     // ║ as │
      {"CP1251", "xterm-256color", 0xD1, "w", true},     // ╤ as ┬
      {"CP1251", "xterm-256color", 0xB6, "u", true},     // ╢ as ┤
      {"CP1251", "xterm-256color", 0xC7, "t", true},     // ╟ as ├
      {"CP1251", "xterm-256color", 0xBC, "j", true},     // ╝ as ┘
      {"CP1251", "xterm-256color", 0xC8, "m", true},     // ╚ as └
      {"CP1251", "xterm-256color", 0xCE, "n", true},     // ╬ as ┼
      {"CP1251", "xterm-256color", 0xB1, "a", true},     // ▒
      {"CP1251", "xterm-256color", 0xDB, "#", false},    // █: not in xterm's set
      {"CP1251", "linux", 0xDB, "0", true},
      {"ISO-8859-5", "xterm-256color", 0xA0, "\xD0", false},
      {"ISO-8859-5", "xterm-256color", 0xFC, "\xF0", false},
      {"ISO-8859-5", "xterm-256color", 0xB3, "x", true},
      {"ANSI_X3.4-1968", "xterm-256color", 'A', "A", false},
      {"ANSI_X3.4-1968", "xterm-256color", 0x00, " ", false},
      {"ANSI_X3.4-1968", "xterm-256color", 0xA0, "?", false},
      {"ANSI_X3.4-1968", "xterm-256color", 0xFF, " ", false}, // no-break space
      {"ANSI_X3.4-1968", "xterm-256color", 0xC4, "q", true},
      {"ANSI_X3.4-1968", "linux", 0x11, ",", true}, // ◄
      {"NO-SUCH-SET", "xterm-256color", 0xA0, "?", false},
      {"NO-SUCH-SET", "xterm-256color", 0xDA, "l", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + " " + c.term + " " + std::to_string(c.code));
    TermCharset cs = term_charset(c.codeset, caps_of(c.term));
    EXPECT_EQ(c.bytes, cs.glyph[c.code]);
    EXPECT_EQ(c.line_drawing, cs.line_drawing[c.code]);
  }
}

// A terminal with no line-drawing set gets ASCII for every line.
TEST(TerminalCharset, WithoutALineDrawingSetLinesAreAscii) {
  TermCaps caps = caps_of("xterm-256color");
  caps.smacs.clear();
  TermCharset cs = term_charset("ANSI_X3.4-1968", caps);
  EXPECT_FALSE(cs.uses_line_drawing);
  const std::pair<unsigned char, const char*> cases[] = {
      {0xC9, "+"}, {0xCD, "-"}, {0xBA, "|"}, {0xC5, "+"}, {0xB1, ":"}, {0xDB, "#"}, {0x10, ">"}};
  for (auto [code, bytes] : cases) EXPECT_EQ(bytes, cs.glyph[code]) << int(code);
}

TEST(TerminalCharset, EightBitKeysAsUnicode) {
  char32_t high[128];
  ASSERT_TRUE(term_input_set("KOI8-R", high));
  EXPECT_EQ(U'а', high[0xC1 - 0x80]);
  EXPECT_EQ(U'Я', high[0xF1 - 0x80]);
  EXPECT_EQ(U'ё', high[0xA3 - 0x80]);
  ASSERT_TRUE(term_input_set("CP1251", high));
  EXPECT_EQ(U'а', high[0xE0 - 0x80]);
  ASSERT_TRUE(term_input_set("ISO-8859-5", high));
  EXPECT_EQ(U'а', high[0xD0 - 0x80]);
  EXPECT_EQ(0U, high[0x85 - 0x80]) << "a C1 control is no key";
  EXPECT_FALSE(term_input_set("UTF-8", high));
  EXPECT_FALSE(term_input_set("ANSI_X3.4-1968", high));
  EXPECT_FALSE(term_input_set("EUC-JP", high)) << "more than one byte a character";
}

// The environment's name wins in the C library's order, an uninstalled locale still says its set,
// and the program's own locale is left as it was.
TEST(TerminalCharset, TheSetTheEnvironmentNames) {
  struct Case {
    const char *lc_all, *lc_ctype, *lang, *set;
  } cases[] = {
      {"C.UTF-8", nullptr, "C", "UTF-8"},
      {"C", "C.UTF-8", nullptr, "ANSI_X3.4-1968"},
      {nullptr, "C.UTF-8", "C", "UTF-8"},
      {nullptr, nullptr, "C.UTF-8", "UTF-8"},
      {nullptr, nullptr, nullptr, "ANSI_X3.4-1968"},
      {"xx_XX.KOI8-R", nullptr, nullptr, "KOI8-R"},
      {"xx_XX.CP1251@euro", nullptr, nullptr, "CP1251"},
      {"xx_XX.NO-SUCH-SET", nullptr, nullptr, "ANSI_X3.4-1968"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") +
                 " " + (c.lang ? c.lang : "-"));
    const std::pair<const char*, const char*> vars[] = {
        {"LC_ALL", c.lc_all}, {"LC_CTYPE", c.lc_ctype}, {"LANG", c.lang}};
    for (auto [name, value] : vars) value ? setenv(name, value, 1) : unsetenv(name);
    EXPECT_EQ(c.set, locale_codeset());
    EXPECT_STREQ("C", std::setlocale(LC_CTYPE, nullptr));
  }
}

} // namespace
