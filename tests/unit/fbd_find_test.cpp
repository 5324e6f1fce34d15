// tavorn-fbd find run as scripts run it: its CSV is the dump's rows kept by a filter written out
// here on the dump's own text (the mask rules of selecting, the text in box, disk or note in any
// case), and its exit status tells found, nothing found and a usage error apart.
#include "catalog_fixture.h"
#include "fbd_run.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

#ifdef TAVORN_FBD_BIN

namespace {

// The fields of one CSV row of the dump (no line breaks inside fields here).
std::vector<std::string> csv_fields(const std::string& row) {
  std::vector<std::string> f(1);
  bool quoted = false;
  for (size_t i = 0; i < row.size(); i++) {
    char c = row[i];
    if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"')
      f.back() += '"', i++;
    else if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      f.emplace_back();
    else
      f.back() += c;
  }
  return f;
}

// One field against its pattern, both blank-padded to the field's width, up to the first '*',
// without regard to the case of Latin letters (the names of the tests).
bool fits(std::string field, std::string pattern, size_t width) {
  field.resize(width, ' ');
  pattern.resize(width, ' ');
  for (size_t i = 0; i < width && pattern[i] != '*'; i++)
    if (std::toupper(static_cast<unsigned char>(pattern[i])) !=
        std::toupper(static_cast<unsigned char>(field[i])))
      return false;
  return true;
}

// Upper case of the UTF-8 text: ASCII and the Cyrillic letters of the tests.
std::string upper(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == 0xD0 || c == 0xD1) { // а-п are D0 B0-BF, р-я D1 80-8F, ё D1 91
      auto d = static_cast<unsigned char>(s[++i]);
      char32_t u = static_cast<char32_t>(((c & 0x1F) << 6) | (d & 0x3F));
      if (u >= 0x430 && u <= 0x44F) u -= 0x20;
      if (u == 0x451) u = 0x401;
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(std::toupper(c));
    }
  }
  return out;
}

// The dump's rows that MASK and TEXT keep, in the dump's order, with its header.
std::string dump_filtered(const std::string& dump, const std::string& mask,
                          const std::string& text) {
  std::istringstream in(dump);
  std::string row, out;
  std::getline(in, row);
  std::string header = row + "\n";
  size_t dot = mask.find('.');
  std::string mname = mask.substr(0, dot), mext = dot == mask.npos ? "" : mask.substr(dot + 1);
  while (std::getline(in, row)) {
    auto f = csv_fields(row); // path,name,ext,kind,date,time,size,box,disk,ndsk,note
    if (f[1][0] == '.' || !fits(f[1], mname, 8) || !fits(f[2], mext, 3)) continue;
    if (!text.empty() && upper(f[7]).find(upper(text)) == std::string::npos &&
        upper(f[8]).find(upper(text)) == std::string::npos &&
        upper(f[10]).find(upper(text)) == std::string::npos)
      continue;
    out += row + "\n";
  }
  return header + out; // the header also when nothing matches
}

TEST(FbdFind, TheHitsAreTheDumpFilteredTheSameWay) {
  TempDir dir;
  std::ofstream("a.csv") << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n"
                            ",GAMES,,part,1994-05-03,14:36:00,0,,,0,\n"
                            "\\GAMES,..,,part,1994-05-03,14:36:00,0,,,0,\n"
                            "\\GAMES,doom,exe,file,1993-12-10,10:00:00,2394113,BOX1,D07,1,"
                            "\"id, shareware\"\n"
                            "\\GAMES,DOOM,EXE,file,1993-12-10,10:00:00,2394113,BOX2,D08,1,\n"
                            ",РАБОТА,,part,1994-05-03,14:36:00,0,,,0,\n"
                            "\\РАБОТА,..,,part,1994-05-03,14:36:00,0,,,0,\n"
                            "\\РАБОТА,tax94,txt,file,1995-01-02,09:00:00,512,ЯЩИК1,Ёлка,1,"
                            "Налоги за 1994 год\n"
                            "\\РАБОТА,doom,exe,file,1995-01-02,09:00:00,1,BOX3,D09,1,"
                            "tax 1994 copy\n"
                            ",autoexec,bat,file,1994-04-30,20:00:00,312,BOX0,BOOT1,1,\n";
  ASSERT_EQ(run_fbd("load a.csv BASE.FBD").status, 0);
  {
    int fd = openf("BASE.FBD"); // one record deleted, as the program leaves it
    FILE_ZAP key = make_rec("", "autoexec", "bat"), found;
    ASSERT_EQ(find(fd, &found, &key, 175), 1);
    ASSERT_EQ(delete_rec(fd, &found, 175), 1);
    closef(fd);
  }
  RUN dump = run_fbd("dump BASE.FBD");
  ASSERT_EQ(dump.status, 0);
  struct Case {
    const char* mask;
    const char* text;
    int hits;
  } cases[] = {
      {"doom.exe", "", 3},  {"*.*", "", 6},     {"*", "", 2},      {"*.*", "tax 1994", 1},
      {"*.*", "ящик", 1},   {"*.*", "ЁЛКА", 1}, {"*.*", "BOX", 3}, {"d*.*", "налоги", 0},
      {"", "shareware", 1}, {"*.bat", "", 0},   {"..", "", 0},
  };
  for (const Case& c : cases) {
    std::string args = std::string("find BASE.FBD '") + c.mask + "'";
    if (*c.text) args += std::string(" '") + c.text + "'";
    RUN r = run_fbd(args);
    std::string want = dump_filtered(dump.out, *c.mask ? c.mask : "*.*", c.text);
    EXPECT_EQ(r.out, want) << args;
    EXPECT_EQ(r.status, c.hits ? 0 : 1) << args << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), c.hits + 1) << args;
    EXPECT_EQ(r.err, "") << args;
  }
}

TEST(FbdFind, UsageAndArgumentErrorsExitWithTwo) {
  TempDir dir;
  write_records("BASE.FBD", {make_rec("", "a", "txt")});
  struct Case {
    const char* args;
    const char* err;
  } cases[] = {
      {"find BASE.FBD", "usage:"},
      {"find BASE.FBD a b c", "usage:"},
      {"find BASE.FBD ABCDEFGH.TXTX", "MASK longer than 12 characters"},
      {"find BASE.FBD '*.*' '€'", "TEXT: U+20AC has no code page 866 code"},
      {"find MISSING.FBD '*.*'", "MISSING.FBD"},
  };
  for (const Case& c : cases) {
    RUN r = run_fbd(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
  EXPECT_EQ(run_fbd("find BASE.FBD '*.txt'").status, 0);
}

} // namespace

#endif
