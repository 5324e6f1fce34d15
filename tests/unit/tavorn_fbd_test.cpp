// The catalog tool run as users run it: dump, load and check on real files in a temporary
// folder, its output and exit status, and the bytes of the catalogs it writes.
#include "catalog_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#ifdef TAVORN_FBD_BIN

namespace {

struct RUN {
  int status;
  std::string out, err;
};

RUN run_fbd(const std::string& args) {
  std::string cmd = std::string(TAVORN_FBD_BIN) + " " + args + " >fbd.out 2>fbd.err";
  int st = std::system(cmd.c_str());
  RUN r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, read_file("fbd.out"), read_file("fbd.err")};
  std::filesystem::remove("fbd.out");
  std::filesystem::remove("fbd.err");
  return r;
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

const std::string HEADER = "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n";

// A catalog with parts, items in code page 866, notes with commas and quotes, odd kinds and
// stamps, and deleted records in between.
std::vector<FILE_ZAP> sample() {
  FILE_ZAP doom = make_rec("\\GAMES", "doom", "exe", ATTR_FILE, "id, \"shareware\" 1993");
  doom.date.w = 0x1CA3;
  doom.time.w = 0x74BA; // 14:37:52
  doom.size = 2394113;
  put_field(doom.box, 6, "BOX1");
  put_field(doom.disk, 5, "D07");
  FILE_ZAP cyr = make_rec("\\\x90\x80\x81\x8E\x92\x80", "\xAF\xE0\xA8\xA2\xA5\xE2", "txt",
                          ATTR_HIDDEN, "\xAF\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0"); // "привет мир"
  cyr.size = -1;
  cyr.ndsk = 65535;
  FILE_ZAP odd = make_rec("", "ODD", "", 0x07, " leading blank");
  odd.date.w = 0; // month and day 0, as clear_buff leaves them
  FILE_ZAP gone = make_rec("", "GONE");
  gone.deleted = '*';
  return {make_rec("", "GAMES", "", ATTR_PART),
          make_rec("\\GAMES", "..", "", ATTR_PART),
          gone,
          doom,
          make_rec("", "\x90\x80\x81\x8E\x92\x80", "", ATTR_PART),
          make_rec("\\\x90\x80\x81\x8E\x92\x80", "..", "", ATTR_PART),
          cyr,
          gone,
          odd};
}

TEST(TavornFbd, DumpLoadDumpGivesTheSameCsvAndTheLiveRecordsByteForByte) {
  TempDir dir;
  auto recs = sample();
  write_records("BASE.FBD", recs);
  RUN first = run_fbd("dump BASE.FBD");
  ASSERT_EQ(0, first.status) << first.err;
  EXPECT_EQ(0u, first.out.find(HEADER));
  EXPECT_NE(std::string::npos,
            first.out.find("\\GAMES,doom,exe,file,1994-05-03,14:37:52,2394113,BOX1,D07,1,"
                           "\"id, \"\"shareware\"\" 1993\"\n"));
  EXPECT_NE(std::string::npos, first.out.find("\\РАБОТА,привет,txt,hidden,1980-00-00,00:00:00,"
                                              "-1,,,65535,привет мир\n"));
  EXPECT_NE(std::string::npos, first.out.find(",ODD,,07,1980-00-00,00:00:00,0,,,1,\" leading"));
  EXPECT_EQ(std::string::npos, first.out.find("GONE"));

  write_text("a.csv", first.out);
  RUN load = run_fbd("load a.csv COPY.FBD");
  ASSERT_EQ(0, load.status) << load.err;
  RUN second = run_fbd("dump COPY.FBD");
  ASSERT_EQ(0, second.status) << second.err;
  EXPECT_EQ(first.out, second.out);

  std::vector<FILE_ZAP> live;
  for (const auto& r : recs)
    if (r.deleted != '*') live.push_back(r);
  auto copy = file_records(dir.file("COPY.FBD"));
  ASSERT_EQ(live.size(), copy.size());
  for (size_t k = 0; k < live.size(); k++) EXPECT_TRUE(same_bytes(live[k], copy[k])) << k;
  EXPECT_EQ(live.size() * 175, read_file("COPY.FBD").size());
}

TEST(TavornFbd, BadCsvIsNamedByItsLineAndWritesNothing) {
  const std::string row = ",A,,file,1994-05-03,14:37:52,1,,,1,\n";
  struct {
    std::string csv;
    const char* message;
  } cases[] = {
      {"", "line 1: no header row"},
      {"path,name\n", "line 1: header is not"},
      {HEADER + row + ",B,,file,1994-05-03\n", "line 3: expected 11 fields, found 5"},
      {HEADER + ",TOOLONGNAME,,file,1994-05-03,14:37:52,1,,,1,\n", "line 2: name longer than 8"},
      {HEADER + row + ",C,,file,1994-16-03,14:37:52,1,,,1,\n" + row, "line 3: date"},
      {HEADER + ",C,,file,1994-05-03,14:37:53,1,,,1,\n", "line 2: time"},
      {HEADER + ",C,,dir,1994-05-03,14:37:52,1,,,1,\n", "line 2: kind"},
      {HEADER + ",C,,file,1994-05-03,14:37:52,1x,,,1,\n", "line 2: size"},
      {HEADER + ",C,,file,1994-05-03,14:37:52,1,,,70000,\n", "line 2: ndsk"},
      {HEADER + ",C,,file,1994-05-03,14:37:52,1,,,1,\xF0\x9F\x98\x80\n", "line 2: note: U+1F600"},
      {HEADER + row + ",\"D\n,,file,1994-05-03,14:37:52,1,,,1,\n",
       "line 3: quoted field not closed"},
      {HEADER + "\"a\nb\",E,,file,1994-05-03,14:37:52,1,,,1,\n,F,,,,,,,,,\n", "line 4: date"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_text("bad.csv", c.csv);
    RUN r = run_fbd("load bad.csv BASE.FBD");
    EXPECT_EQ(1, r.status) << c.message;
    EXPECT_NE(std::string::npos, r.err.find(std::string("bad.csv: ") + c.message)) << r.err;
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path),
                               std::filesystem::directory_iterator{}))
        << "no file but bad.csv: " << c.message;
    EXPECT_FALSE(std::filesystem::exists("BASE.FBD")) << c.message;
  }
}

TEST(TavornFbd, LoadRefusesAnExistingCatalog) {
  TempDir dir;
  write_records("BASE.FBD", sample());
  std::string before = read_file("BASE.FBD");
  write_text("a.csv", HEADER);
  RUN r = run_fbd("load a.csv BASE.FBD");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("BASE.FBD: already exists"));
  EXPECT_EQ(before, read_file("BASE.FBD"));
}

TEST(TavornFbd, CheckFindsTornTailsMissingBackLinksAndMissingParts) {
  FILE_ZAP part = make_rec("", "GAMES", "", ATTR_PART),
           back = make_rec("\\GAMES", "..", "", ATTR_PART);
  FILE_ZAP item = make_rec("\\GAMES", "DOOM", "EXE"), lost = make_rec("\\NONE", "LOST");
  FILE_ZAP dead_back = back;
  dead_back.deleted = '*';
  struct {
    std::vector<FILE_ZAP> recs;
    std::string tail;
    int status;
    const char* says;
  } cases[] = {
      {{part, back, item}, "", 0, "3 records, 3 live, no faults"},
      {{part, back, item}, std::string(60, 'x'), 1, "torn tail: 60 bytes after record 3"},
      {{part, dead_back, item}, "", 1, "part \\GAMES (record 0) has no \"..\" record"},
      {{part, back, item, lost, lost},
       "",
       1,
       "2 records in \\NONE, a part that does not exist (first at record 3)"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_records("BASE.FBD", c.recs, c.tail);
    RUN r = run_fbd("check BASE.FBD");
    EXPECT_EQ(c.status, r.status) << c.says;
    EXPECT_NE(std::string::npos, r.out.find(c.says)) << r.out;
  }
}

TEST(TavornFbd, CatalogInUseOrMissingIsNotTouched) {
  TempDir dir;
  write_records("BASE.FBD", sample());
  std::string before = read_file("BASE.FBD");
  int fd = openf("BASE.FBD");
  ASSERT_GE(fd, 0);
  RUN r = run_fbd("dump BASE.FBD");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("BASE.FBD: in use"));
  closef(fd);
  EXPECT_EQ(before, read_file("BASE.FBD"));

  r = run_fbd("check NONE.FBD");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("NONE.FBD: No such file or directory"));
  EXPECT_FALSE(std::filesystem::exists("NONE.FBD"));
}

} // namespace

#endif
