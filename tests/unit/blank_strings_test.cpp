// The blank-padded text operations and the 8.3 name split and merge, as tables of cases: a
// blank ends a text, NUL is an ordinary byte, case matters.
#include "base/blank_strings.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// A buffer of width n holding text, blank-padded, with guard bytes after it.
std::string padded(const std::string& text, size_t n) {
  std::string s = text;
  // A text longer than n is cut to n here, and a shorter one gets blanks. The guard bytes are not
  // blanks, so they never end a text.
  s.resize(n, ' ');
  return s + "##";
}

struct CmpCase {
  const char* a;
  const char* b;
  int count, want;
};

TEST(BlankStrings, BlncmpTellsEqualityUpToTheEndOfBothOrTheCount) {
  // Blanks end both texts, so "AB CD" equals "AB XY": each is just "AB". "ABCD" and "ABCE" are
  // equal for a count of 3 and differ at 4, and a count of 0 compares nothing and gives 1.
  const CmpCase cases[] = {
      {"ABC", "ABC", 8, 1},
      {"ABC", "ABC", 3, 1},
      {"ABC", "ABC", 1, 1},
      {"ABC", "ABCD", 8, 0},
      {"ABCD", "ABC", 8, 0},
      {"ABCD", "ABCE", 3, 1},
      {"ABCD", "ABCE", 4, 0},
      {"XYZ", "ABC", 0, 1},
      {"abc", "ABC", 8, 0},
      {"", "", 8, 1},
      {"", "A", 8, 0},
      {"AB CD", "AB XY", 8, 1},
      {"ABCDEFGH", "ABCDEFGH", 8, 1},
  };
  for (const auto& c : cases) {
    std::string a = padded(c.a, 10), b = padded(c.b, 10);
    EXPECT_EQ(c.want, blncmp(a.data(), b.data(), c.count)) << c.a << " vs " << c.b;
    // The scans' form, with the second text's length taken once, answers the same.
    EXPECT_EQ(c.want, blnsame(a.data(), b.data(), blnlen(b.data(), c.count), c.count))
        << c.a << " vs " << c.b;
  }
}

TEST(BlankStrings, BlncmpComparesNulLikeAnyByteAndReadsNothingPastTheCount) {
  // The explicit length 5 keeps the bytes after the NUL; built from the bare literal, each string
  // would stop at "AB" and all three would be equal.
  std::string a("AB\0C ", 5), b("AB\0C ", 5), c("AB\0D ", 5);
  EXPECT_EQ(1, blncmp(a.data(), b.data(), 8));
  EXPECT_EQ(0, blncmp(a.data(), c.data(), 8));
  // Full 3-character fields with no blank after them: the count alone ends the comparison.
  char x[3] = {'T', 'X', 'T'}, y[3] = {'T', 'X', 'T'};
  EXPECT_EQ(1, blncmp(x, y, 3));
}

struct CopyCase {
  // targ is the buffer written to and dest the text read, in blncpy and blncat alike.
  const char* targ;
  const char* dest;
  int count;
  const char* want;
};

TEST(BlankStrings, BlncpyCopiesUpToTheFirstBlankAndTheCount) {
  // The copy adds no closing blank: "AB CD" changes two bytes and leaves the x's. The blanks after
  // README were in the target already.
  const CopyCase cases[] = {
      {"xxxxxxxxxx", "ABCDEFGHIJ", 8, "ABCDEFGHxx"}, {"xxxxxxxxxx", " ABC", 8, "xxxxxxxxxx"},
      {"xxxxxxxxxx", "AB CD", 8, "ABxxxxxxxx"},      {"xxxxxxxxxx", "ABC", 0, "xxxxxxxxxx"},
      {"          ", "README", 8, "README    "},
  };
  for (const auto& c : cases) {
    std::string t = c.targ, d = padded(c.dest, 12);
    blncpy(t.data(), d.data(), c.count);
    EXPECT_EQ(c.want, t) << c.dest;
  }
}

TEST(BlankStrings, BlncatAppendsAtTheFirstBlank) {
  // In the third case the append starts at index 2, over the blank, and its six characters also
  // replace five x's. In the last, LONGNAMEX is cut to 8 and fills the target to its end.
  const CopyCase cases[] = {
      {"          ", "\\", 1, "\\         "},
      {"\\GAMES    ", "\\", 1, "\\GAMES\\   "},
      {"S: xxxxxxxx", "\\GAMES", 79, "S:\\GAMESxxx"},
      {"\\A        ", "LONGNAMEX", 8, "\\ALONGNAME"},
  };
  for (const auto& c : cases) {
    std::string t = c.targ, d = padded(c.dest, 12);
    blncat(t.data(), d.data(), c.count);
    EXPECT_EQ(c.want, t) << c.targ << " + " << c.dest;
  }
}

TEST(BlankStrings, BlnendEndsTheTextAtItsFirstBlank) {
  std::string merged = padded("README.", 14);
  blnend(merged.data());
  EXPECT_STREQ("README.", merged.c_str());
  // The first blank is at index 0, so the NUL goes there.
  std::string empty = "   ";
  blnend(empty.data());
  EXPECT_STREQ("", empty.c_str());
}

struct SplitCase {
  std::string full;
  const char* name;
  const char* ext;
};

TEST(BlankStrings, NamesplitCutsNameAndExtension) {
  // The cut is at the first dot unless the name begins with one. With eight characters and no dot
  // yet, the extension takes the next three as they come, so "IJ." includes the dot. A NUL ends
  // the name here.
  const SplitCase cases[] = {
      {"COMMAND.COM", "COMMAND ", "COM"},
      {"README", "README  ", "   "},
      {"..", "..      ", "   "},
      {".", ".       ", "   "},
      {"X.Y.Z", "X       ", "Y.Z"},
      {"ABCDEFGHIJ.TXT", "ABCDEFGH", "IJ."},
      {std::string("AB\0CD", 5), "AB      ", "   "},
      {"A.", "A       ", "   "},
      {"readme.txt", "readme  ", "txt"},
  };
  for (const auto& c : cases) {
    std::string full = c.full + std::string(16, ' ');
    // The literals' own closing NULs serve as guards just past the 8 and 3 bytes.
    char name[9] = "########", ext[4] = "###";
    namesplit(full.data(), name, ext);
    EXPECT_EQ(c.name, std::string(name, 8)) << c.full;
    EXPECT_EQ(c.ext, std::string(ext, 3)) << c.full;
    EXPECT_EQ('\0', name[8]); // nothing written past the fields
    EXPECT_EQ('\0', ext[3]);
  }
}

struct MergeCase {
  const char* name;
  const char* ext;
  const char* want;
};

TEST(BlankStrings, NamemergJoinsNameDotExtension) {
  // A blank extension still leaves the dot after README, but ".." gets none.
  const MergeCase cases[] = {
      {"COMMAND ", "COM", "COMMAND.COM "}, {"README  ", "   ", "README.     "},
      {"..      ", "   ", "..          "}, {"ABCDEFGH", "TXT", "ABCDEFGH.TXT"},
      {"A       ", "B  ", "A.B         "},
  };
  for (const auto& c : cases) {
    char targ[14];
    std::memset(targ, '#', sizeof targ);
    namemerg(targ, c.name, c.ext);
    EXPECT_EQ(c.want, std::string(targ, 12)) << c.name << "." << c.ext;
    // The merge fills 8 + 1 + 3 = 12 bytes and no more.
    EXPECT_EQ('#', targ[12]);
  }
}

TEST(BlankStrings, SplitThenMergeGivesTheNameBack) {
  // "README" without its dot would come back as "README.", so it is not in this list.
  for (const char* n : {"COMMAND.COM", "A.B", "ABCDEFGH.TXT", "README."}) {
    std::string full = padded(n, 14);
    char name[8], ext[3], merged[14];
    namesplit(full.data(), name, ext);
    // ABCDEFGH.TXT fills all 12 merged bytes, so blnend needs the blank already at index 12.
    std::memset(merged, ' ', sizeof merged);
    namemerg(merged, name, ext);
    blnend(merged);
    EXPECT_STREQ(n, merged);
  }
}

} // namespace
