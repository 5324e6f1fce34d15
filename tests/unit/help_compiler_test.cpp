// The help compiler of the build: what it writes for a small help text, byte for byte, and the
// texts it refuses, each with the line at fault, leaving no help file behind.
#include "commands/help_file.h"
#include "test_support.h"

#include <cstdio>

namespace {

// Each test compiles a text through the shell with the real compiler, then judges the exit status,
// the messages and the bytes of tavorn.hlp.
struct HelpCompiler : ::testing::Test {
  TempDir dir;
  std::string errors;
  // Runs the compiler on the text; its exit status, its messages in `errors`.
  int compile(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // compiler starts; binary mode keeps CR and stray bytes as given.
    std::ofstream("help.txt", std::ios::binary) << text;
    std::string cmd = std::string("'") + TAVORN_HELP_COMPILER + "' help.txt tavorn.hlp 2>err.txt";
    int status = std::system(cmd.c_str());
    errors = read_file("err.txt");
    // A compiler killed by a signal gives -1, which matches neither the 0 nor the 1 the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

std::string unscrambled(const std::string& bytes) {
  std::string s = bytes;
  // Going through unsigned char makes the subtraction wrap modulo 256, undoing the scrambling for
  // every byte value.
  for (char& c : s) c = static_cast<char>(static_cast<unsigned char>(c) - HELP_SCRAMBLE);
  return s;
}

TEST_F(HelpCompiler, WritesPagesWithMarkersCrLfAndFormFeedsInCodePage866) {
  ASSERT_EQ(0, compile("# a note\n== first\nПривет\n-hidden\n\n  two\n\n\n== second\r\nlast\n"))
      << errors;
  // The note and the titles are gone, each page opens with its number as a byte, and blank lines
  // survive only between lines, not at a page's end.
  EXPECT_EQ(unscrambled(read_file("tavorn.hlp")),
            "tavorn help file\r\n"
            "\x01\x8F\xE0\xA8\xA2\xA5\xE2\r\n-hidden\r\n\r\n  two\r\n\f"
            "\x02last\r\n\f");
}

TEST_F(HelpCompiler, RefusesWhatTheViewerCannotShow) {
  std::string fifty(50, 'x'), lines;
  for (int i = 0; i < 17; i++) lines += "line\n";
  std::string pages;
  for (int i = 0; i < 9; i++) pages += "== page\nx\n";
  // Exactly at the limits: substr(5) drops one "line\n", leaving 16 after the line of fifty, 17 in
  // all; substr(10) drops one page of nine, leaving 8 after this one.
  ASSERT_EQ(0, compile("== p\n" + fifty + "\n" + lines.substr(5) + "-hidden lines are free\n" +
                       pages.substr(10)))
      << "the limits themselves are allowed: " << errors;
  // Line numbers count the heading: 17 lines fill 2 to 18, so the one too many is 19. A hidden
  // line's hyphen counts towards its 50 characters.
  struct Case {
    std::string text, error;
  } cases[] = {
      {"== p\n" + fifty + "y\n", "help.txt:2: line of 51 characters, more than 50"},
      {"== p\n-" + fifty + "\n", "help.txt:2: line of 51 characters"},
      {"== p\n" + lines + "one more\n", "help.txt:19: page has more than 17 shown lines"},
      {pages + "== tenth\nx\n", "help.txt:19: more than 9 pages"},
      {"== p\na\tb\n", "help.txt:2: U+0009 has no place in a help line"},
      {"== p\n5 €\n", "help.txt:2: U+20AC has no place in a help line"},
      {"== p\n\xff\n", "help.txt:2: not UTF-8"},
      {"before\n== p\nx\n", "help.txt:1: text before the first page"},
      {"== p\n\n\n== q\nx\n", "help.txt:1: page without lines"},
      {"# nothing\n", "no page"},
  };
  for (const Case& c : cases) {
    // The successful compile above left a help file, which would make the last check fail.
    std::remove("tavorn.hlp");
    EXPECT_EQ(1, compile(c.text)) << c.text;
    EXPECT_NE(errors.find(c.error), std::string::npos) << c.text << "\ngot: " << errors;
    EXPECT_FALSE(std::filesystem::exists("tavorn.hlp")) << c.text;
  }
}

} // namespace
