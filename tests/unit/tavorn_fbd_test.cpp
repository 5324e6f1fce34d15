// The catalog tool run as users run it: dump, load and check on real files in a temporary
// folder, its output and exit status, and the bytes of the catalogs it writes. Hostile cases
// are made for real: a read error from a socket whose peer went away with data unread, a full
// disk from a small tmpfs in a user namespace, a file-size limit, signals, and filesystems
// without unnamed files (a seccomp filter that refuses O_TMPFILE as they do).
#include "catalog_fixture.h"
#include "diskette/fat_layout.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <random>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>

#ifdef TAVORN_FBD_BIN

namespace {

namespace fs = std::filesystem;

const std::string HEADER = "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n";
const std::string ROW = ",A,,file,1994-05-03,14:37:52,1,,,1,\n";

std::string fbd(const std::string& args) {
  return std::string("'") + TAVORN_FBD_BIN + "' " + args;
}

struct RUN {
  int status = -1, signal = 0;
  std::string out, err;
};

// Every open with O_TMPFILE fails with EOPNOTSUPP, as on a filesystem without unnamed files.
// O_TMPFILE is this bit together with O_DIRECTORY, which other opens use on their own.
constexpr unsigned UNNAMED_BIT = O_TMPFILE & ~O_DIRECTORY;
void refuse_unnamed_files() {
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, UNNAMED_BIT, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog prog{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0)
    _exit(126);
}

// The shell command in a child, its standard output and error to fbd.out and fbd.err (or
// nowhere, when quiet), standard input from in_fd when it is given.
pid_t start(const std::string& cmd, bool no_unnamed_files = false, int in_fd = -1,
            bool quiet = false) {
  pid_t pid = fork();
  if (pid == 0) {
    if (in_fd >= 0) dup2(in_fd, 0);
    int o =
        quiet ? open("/dev/null", O_WRONLY) : open("fbd.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e =
        quiet ? open("/dev/null", O_WRONLY) : open("fbd.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    if (no_unnamed_files) refuse_unnamed_files();
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

RUN finish(pid_t pid, bool quiet = false) {
  int st = 0;
  waitpid(pid, &st, 0);
  RUN r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  if (quiet) return r;
  r.out = read_file("fbd.out");
  r.err = read_file("fbd.err");
  fs::remove("fbd.out");
  fs::remove("fbd.err");
  return r;
}

RUN sh(const std::string& cmd, bool no_unnamed_files = false, int in_fd = -1) {
  return finish(start(cmd, no_unnamed_files, in_fd));
}

RUN run_fbd(const std::string& args) {
  return sh(fbd(args));
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> folder(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Rows of files F0000.DAT ... at the root, n of them.
std::string rows(int n) {
  std::string s;
  for (int k = 0; k < n; k++) {
    char row[96];
    std::snprintf(row, sizeof row, ",F%04d,DAT,file,1994-05-03,14:37:52,%d,BOX1,D07,1,note\n", k,
                  k);
    s += row;
  }
  return s;
}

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

std::vector<FILE_ZAP> live(const std::vector<FILE_ZAP>& recs) {
  std::vector<FILE_ZAP> out;
  for (const auto& r : recs)
    if (r.deleted != '*') out.push_back(r);
  return out;
}

void expect_records(const std::vector<FILE_ZAP>& want, const std::string& file) {
  auto got = file_records(file);
  ASSERT_EQ(want.size(), got.size());
  for (size_t k = 0; k < want.size(); k++) EXPECT_TRUE(same_bytes(want[k], got[k])) << k;
  EXPECT_EQ(want.size() * 175, read_file(file).size());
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
  expect_records(live(recs), dir.file("COPY.FBD"));

  // The same through a pipe, the CSV on standard input.
  RUN piped =
      sh(fbd("dump BASE.FBD") + " | " + fbd("load - PIPED.FBD") + " && " + fbd("dump PIPED.FBD"));
  ASSERT_EQ(0, piped.status) << piped.err;
  EXPECT_EQ(first.out, piped.out);
}

// Random records of every byte a sound record may hold (each code page 866 glyph but the control
// characters, commas, quotes, leading blanks in notes, every date and time there can be) come
// back byte for byte from dump and load, and their CSV from a second dump. Each record lies in
// a part of a random name, which is there too.
TEST(TavornFbd, RandomSoundRecordsRoundTrip) {
  TempDir dir;
  std::mt19937 rng(1994);
  auto any_byte = [&] {
    for (;;) {
      unsigned char c = static_cast<unsigned char>(rng());
      if (c >= 0x20 && c != 0x7F) return static_cast<char>(c);
    }
  };
  auto text = [&](char* f, int width, bool name) {
    int n = static_cast<int>(rng() % (width + 1));
    if (name && n == 0) n = 1;
    for (int i = 0; i < n; i++) {
      char c = any_byte();
      if (name && (c == ' ' || c == '\\' || (i == 0 && c == '.'))) c = 'N';
      f[i] = c;
    }
  };
  std::vector<FILE_ZAP> recs;
  for (int k = 0; k < 3000; k++) {
    FILE_ZAP part = make_rec("", "", "", ATTR_PART), r = make_rec("", "");
    char key[8];
    std::snprintf(key, sizeof key, "K%05d", k); // a unique name keeps the keys apart
    text(part.name, 8, true);
    part.name[0] = 'P';
    std::memcpy(part.name + 1, key + 1, 5);
    std::memcpy(r.name, key, 6);
    r.path[0] = '\\';
    std::memcpy(r.path + 1, part.name, 8);
    text(r.ext, 3, true);
    text(r.box, 6, false);
    text(r.disk, 5, false);
    text(r.info, 60, false);
    r.attr = static_cast<unsigned char>(rng());
    if (r.attr == ATTR_PART) r.attr = ATTR_FILE; // a part named K00001 would need its own
    r.date.w = rng() % 8 ? dos_pack_date(1980 + static_cast<int>(rng() % 128),
                                         1 + static_cast<int>(rng() % 12),
                                         1 + static_cast<int>(rng() % 28))
                         : 0;
    r.time.w = dos_pack_time(static_cast<int>(rng() % 24), static_cast<int>(rng() % 60),
                             static_cast<int>(rng() % 30 * 2));
    r.size = static_cast<int32_t>(rng());
    r.ndsk = static_cast<uint16_t>(rng());
    recs.push_back(part);
    recs.push_back(r);
  }
  write_records("BASE.FBD", recs);
  RUN first = run_fbd("dump BASE.FBD");
  ASSERT_EQ(0, first.status) << first.err;
  write_text("a.csv", first.out);
  RUN load = run_fbd("load a.csv COPY.FBD");
  ASSERT_EQ(0, load.status) << load.err;
  expect_records(recs, dir.file("COPY.FBD"));
  EXPECT_EQ(first.out, run_fbd("dump COPY.FBD").out);
}

TEST(TavornFbd, BadCsvIsNamedByItsLineAndFieldAndWritesNothing) {
  auto row = [](const std::string& path, const std::string& name, const std::string& ext,
                const std::string& kind = "file", const std::string& note = "") {
    return path + "," + name + "," + ext + "," + kind + ",1994-05-03,14:37:52,1,BOX,D1,1," + note +
           "\n";
  };
  struct {
    std::string csv;
    const char* message;
  } cases[] = {
      {"", "line 1: no header row"},
      {"path,name\n", "line 1: header is not"},
      {HEADER + ROW + ",B,,file,1994-05-03\n", "line 3: expected 11 fields, found 5"},
      {HEADER + ",TOOLONGNAME,,file,1994-05-03,14:37:52,1,,,1,\n", "line 2: name longer than 8"},
      {HEADER + ROW + ",C,,file,1994-16-03,14:37:52,1,,,1,\n" + ROW, "line 3: date"},
      {HEADER + ",C,,file,1994-05-03,14:37:53,1,,,1,\n", "line 2: time"},
      {HEADER + ",C,,dir,1994-05-03,14:37:52,1,,,1,\n", "line 2: kind"},
      {HEADER + ",C,,file,1994-05-03,14:37:52,1x,,,1,\n", "line 2: size"},
      {HEADER + ",C,,file,1994-05-03,14:37:52,1,,,70000,\n", "line 2: ndsk"},
      {HEADER + ",C,,file,1994-05-03,14:37:52,1,,,1,\xF0\x9F\x98\x80\n", "line 2: note: U+1F600"},
      {HEADER + ",C,,file,1994-05-03,14:37:52,1,,,1,caf\xC3\xA9\n", "line 2: note: U+00E9 has no"},
      {HEADER + ROW + ",\"D\n,,file,1994-05-03,14:37:52,1,,,1,\n",
       "line 3: quoted field not closed"},
      {HEADER + ROW + ",\"D\"x,,file,1994-05-03,14:37:52,1,,,1,\n", "line 3: text after a closing"},
      // What the catalog cannot hold: a blank ends a name, so these would read back otherwise.
      {HEADER + row("", "MY FILE", ""), "line 2: name \"MY FILE\" has a blank inside"},
      {HEADER + row("", "\" X\"", ""), "line 2: name \" X\" begins with a blank"},
      {HEADER + row("\\MY PART", "A", ""), "line 2: path \"\\MY PART\" has a blank inside"},
      {HEADER + row("", "A", "\" E\""), "line 2: extension \" E\" begins with a blank"},
      {HEADER + row("", "", "TXT"), "line 2: name is empty"},
      {HEADER + row("", "A\\B", ""), "line 2: name \"A\\B\" holds a backslash"},
      {HEADER + row("", "..", ""), "line 2: name \"..\" on a record that is not a part"},
      {HEADER + row("", "A", "", "file", "\"a\tb\""), "line 2: note holds a TAB"},
      {HEADER + row("", "A", "", "file", "a○b"), "line 2: note holds a TAB"}, // 09h's glyph
      {HEADER + row("", "A", "", "file", "\"a\nb\""), "line 2: note holds a newline"},
      {HEADER + row("", "A", "", "file", std::string("a\0b", 3)), "line 2: note holds a NUL"},
      {HEADER + ROW + row("", "A", "", "file", "\"x\ny\"") + ROW, "line 3: note holds a newline"},
      {HEADER + ",A,,file,1994-05-03,14:37:52,1,BOX\t1,,1,\n", "line 2: box holds a TAB"},
      {HEADER + row("", "A", "", "file", "a\x1b[2Jb"), "line 2: note holds a control character"},
      {HEADER + row("", "A", "", "file", "a←b"), "line 2: note holds a control character"},
      {HEADER + row("", "A", "", "file", "a\x7f"), "line 2: note holds a control character"},
      {HEADER + row("", "A\rB", ""), "line 2: name holds a control character"},
      {HEADER + ",A,,file,1994-05-03,14:37:52,1,B\x1b,,1,\n", "line 2: box holds a control"},
      // Days no calendar has and times no clock shows, in either form of the date.
      {HEADER + ROW + ",C,,file,1994-13-01,14:37:52,1,,,1,\n", "line 3: date 1994-13-01 is no"},
      {HEADER + ",C,,file,1994-02-30,14:37:52,1,,,1,\n", "line 2: date 1994-02-30 is no day"},
      {HEADER + ",C,,file,1994-2-29,14:37:52,1,,,1,\n", "line 2: date 1994-2-29 is no day"},
      {HEADER + ",C,,file,1994-00-10,14:37:52,1,,,1,\n", "line 2: date 1994-00-10 is no day"},
      {HEADER + ",C,,file,1994-05-00,14:37:52,1,,,1,\n", "line 2: date 1994-05-00 is no day"},
      {HEADER + ",C,,file,1979-12-31,14:37:52,1,,,1,\n", "line 2: date 1979-12-31 is outside the"},
      {HEADER + ",C,,file,2108-01-01,14:37:52,1,,,1,\n", "line 2: date 2108-01-01 is outside the"},
      {HEADER + ",C,,file,1994-05-03,24:00:00,1,,,1,\n", "line 2: time 24:00:00 is no time"},
      {HEADER + ",C,,file,1994-05-03,12:60:00,1,,,1,\n", "line 2: time 12:60:00 is no time"},
      {HEADER + ",C,,file,1994-05-03,12:00:60,1,,,1,\n", "line 2: time 12:00:60 is no time"},
      // Paths as the catalog makes them, and records only in parts the CSV holds.
      {HEADER + row("GAMES", "A", ""), "line 2: path \"GAMES\" is not \\"},
      {HEADER + row("\\", "A", ""), "line 2: path \"\\\" is not \\"},
      {HEADER + row("\\GAMES\\", "A", ""), "line 2: path \"\\GAMES\\\" is not"},
      {HEADER + row("\\A\\\\B", "A", ""), "line 2: path \"\\A\\\\B\" is not"},
      {HEADER + row("\\A\\..", "A", ""), "line 2: path \"\\A\\..\" is not"},
      {HEADER + row("", "GAMES", "", "part") + row("\\GAMES", "..", "", "part") +
           row("\\GAMES", "DOOM", "") + row("\\games", "A", "") + row("\\games", "B", ""),
       "line 5: 2 records in \\games, a part that does not exist"},
      // Both lines of a repeated key, compared as the catalog compares (case counts).
      {HEADER + row("\\G", "DOOM", "EXE") + row("\\G", "doom", "EXE") + row("\\G", "DOOM", "EXE"),
       "line 4: \\G\\DOOM.EXE is already on line 2"},
      {HEADER + row("", "GAMES", "", "part") + row("", "GAMES", ""),
       "line 3: \\GAMES is already on line 2"},
      // Numbers are digits only.
      {HEADER + ",C,,file,1994-05-03,14:37:52, 5,,,1,\n", "line 2: size not a number:  5"},
      {HEADER + ",C,,file,1994-05-03,14:37:52,+5,,,1,\n", "line 2: size not a number: +5"},
      {HEADER + ",C,,file,1994-05-03,14:37:52,5,,,+1,\n", "line 2: ndsk"},
      {HEADER + ",C,,file,1994-+5-03,14:37:52,5,,,1,\n", "line 2: date"},
      {HEADER + ",C,,file,1994-05-03,14: 7:52,5,,,1,\n", "line 2: time"},
      // One blank line may end the file; any other is refused.
      {HEADER + ROW + "\n\n", "line 3: empty line"},
      {HEADER + "\n" + ROW, "line 2: empty line"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_text("bad.csv", c.csv);
    RUN r = run_fbd("load bad.csv BASE.FBD");
    EXPECT_EQ(1, r.status) << c.message;
    EXPECT_NE(std::string::npos, r.err.find(std::string("bad.csv: ") + c.message)) << r.err;
    EXPECT_EQ(std::vector<std::string>{"bad.csv"}, folder(dir.path)) << c.message;
  }
}

TEST(TavornFbd, CsvFormsThatLoad) {
  struct {
    std::string csv;
    size_t records;
  } cases[] = {
      {HEADER, 0},
      {HEADER + "\n", 0},                 // one blank line at the end
      {HEADER + ROW + "\n", 1},           // the same after a row
      {HEADER + ROW + "\r\n", 1},         // a CR LF blank line
      {"\xEF\xBB\xBF" + HEADER + ROW, 1}, // a byte order mark
      {"path,name,ext,kind,date,time,size,box,disk,ndsk,note\r\n,A,,file,1994-05-03,14:37:52,1,,,"
       "1,\"x\"\r\n",
       1},                                                 // CR LF line ends
      {HEADER + ",A ,,file,1994-5-3,4:7:2,007,,,1,\n", 1}, // a trailing blank; short parts
      {HEADER + ",A,,file,1994-05-03,14:37:52,1,,,1,", 1}, // no newline at the end
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_text("a.csv", c.csv);
    RUN r = run_fbd("load a.csv BASE.FBD");
    EXPECT_EQ(0, r.status) << c.csv << r.err;
    EXPECT_EQ(c.records * 175, read_file("BASE.FBD").size()) << c.csv;
  }
  TempDir dir;
  write_text("a.csv", HEADER + ",A ,,file,1994-5-3,4:7:2,007,,,1,\n");
  ASSERT_EQ(0, run_fbd("load a.csv BASE.FBD").status);
  EXPECT_EQ(HEADER + ",A,,file,1994-05-03,04:07:02,7,,,1,\n", run_fbd("dump BASE.FBD").out);
}

// The bytes of the record the last row loads, after the rows of the parts it lies in (`parts`),
// or "" when the CSV does not load.
std::string loaded_record(const std::string& row, const std::string& parts = "") {
  TempDir dir;
  write_text("a.csv", HEADER + parts + row);
  RUN r = run_fbd("load a.csv BASE.FBD");
  if (r.status != 0) return "";
  auto recs = file_records(dir.file("BASE.FBD"));
  return recs.empty() ? "" : std::string(reinterpret_cast<const char*>(&recs.back()), 175);
}

// The rows of the parts that make the path \A\B (CSV text, its commas quoted).
std::string part_rows(const std::string& path) {
  std::string rows, at;
  for (size_t i = 1; i <= path.size(); i++) {
    if (i < path.size() && path[i] != '\\') continue;
    std::string name = path.substr(at.size() + 1, i - at.size() - 1);
    rows += "\"" + at + "\",\"" + name + "\",,part,1994-05-03,14:37:52,0,,,0,\n";
    at = path.substr(0, i);
  }
  return rows;
}

// A path of n characters (2 or more) of parts named with P, none longer than 8.
std::string long_path(size_t n) {
  std::string p;
  while (p.size() < n) p += p.size() % 9 == 0 ? '\\' : 'P';
  if (p.back() == '\\') p[p.size() - 2] = '\\', p.back() = 'P'; // no empty level at the end
  return p;
}

// A row in the form dump writes takes the quick way; the same row with its date written short
// (1994-5-3) takes the full way. Both give the same record for texts of every length around
// the 16-byte steps of the copy, quoted fields, Cyrillic in each text, CR LF line ends and
// every kind of number.
TEST(TavornFbd, RowsTakeTheSameRecordTheQuickWayAndTheFullWay) {
  auto text = [](size_t n, char c) { return std::string(n, c); };
  std::string cyr = "АБВГДабвгдЁё"; // 12 characters, 24 bytes
  auto row = [](const std::string& path, const std::string& name, const std::string& ext,
                const std::string& rest) {
    return path + "," + name + "," + ext + ",file,1994-05-03,14:37:52," + rest;
  };
  std::vector<std::string> rows = {
      row("", "A", "", "1,,,1,\n"),
      row("", "A", "", "1,,,1,x\r\n"),
      row("", "A", "", "1,,,1,\"x, y\"\r\n"),
      row("", "A", "", "1,,,1,\"x, y\"\n"),
      "\"\",\"A\",\"\",\"file\",\"1994-05-03\",\"14:37:52\",\"1\",\"\",\"\",\"1\",\"\"\n",
      part_rows("\\P,Q") + row("\"\\P,Q\"", "\"B,C\"", "\"D\"", "1,\"E,\",\"F\",2,\"G\"\n"),
      row("", "A ", "E  ", "1,,,1,\n"), // trailing blanks
      row("", "A", "", "-2147483648,BOX123,DSK45,65535,n\n"),
      row("", "A", "", "2147483647,,,0,n\n"),
      ",A,,07,1994-05-03,14:37:52,1,,,1,\n",
      ",A,,2f,1994-05-03,14:37:52,1,,,1,\n",
      ",A,,hidden,1994-05-03,14:37:52,1,,,1,\n",
      ",A,,part,1994-05-03,14:37:52,0,,,0,\n",
      part_rows("\\" + cyr.substr(0, 16)) + row("\\" + cyr.substr(0, 16), cyr.substr(0, 16), "Ёё",
                                                "1," + cyr.substr(0, 12) + ",Ёёa,1," + cyr + "\n"),
      row("", "A", "", "1,,,1,°·¤ \n"),   // two-byte forms outside Cyrillic
      row("", "A", "", "1,,,1,░\n"),      // a three-byte one
      row("", "A\"B", "", "1,,,1,x\"\n"), // quotes inside fields
  };
  for (size_t n : {1, 15, 16, 17, 31, 32, 33, 47, 48, 49, 59, 60})
    rows.push_back(row("", "A", "", "1,,,1," + text(n, 'n') + "\n"));
  for (size_t n : {2, 15, 16, 17, 32, 33, 48, 49, 63, 64, 65, 78, 79})
    rows.push_back(part_rows(long_path(n)) + row(long_path(n), "N", "", "1,,,1,\n"));
  for (size_t n : {7, 8})
    rows.push_back(
        row("", text(n, 'N'), "EXT", "1," + text(n - 2, 'b') + "," + text(n - 3, 'd') + ",1,\n"));
  for (const auto& both : rows) {
    size_t last = both.rfind('\n', both.size() - 2) + 1; // the row after the parts' rows
    std::string parts = both.substr(0, last);            // npos + 1 is 0: no parts' rows
    std::string quick = both.substr(parts.size()), full = quick;
    full.replace(full.find("1994-05-03"), 10, "1994-5-3");
    std::string want = loaded_record(full, parts);
    EXPECT_NE("", want) << full;
    EXPECT_EQ(want, loaded_record(quick, parts)) << quick;
  }
  EXPECT_EQ("", loaded_record(row("", "N", "", "1,,,1," + text(61, 'n') + "\n")));
  EXPECT_EQ("", loaded_record(row("\\" + text(79, 'P'), "N", "", "1,,,1,\n")));
}

// A key taken long before is found in the file written so far, and a key set that fills (a
// CSV from a pipe, whose size is not known) grows without losing a key.
TEST(TavornFbd, RepeatedKeysFarApartAreFound) {
  TempDir dir;
  std::string many = HEADER + rows(70000);
  write_text("far.csv", many + rows(1));
  RUN far = run_fbd("load far.csv BASE.FBD");
  EXPECT_EQ(1, far.status);
  EXPECT_NE(std::string::npos,
            far.err.find("far.csv: line 70002: \\F0000.DAT is already on line 2"))
      << far.err;
  write_text("many.csv", many);
  RUN piped = sh("cat many.csv | " + fbd("load - BASE.FBD") + " && " + fbd("dump BASE.FBD"));
  ASSERT_EQ(0, piped.status) << piped.err;
  EXPECT_EQ(many.substr(HEADER.size()), piped.out.substr(HEADER.size()));
  RUN again = sh("cat far.csv | " + fbd("load - AGAIN.FBD"));
  EXPECT_EQ(1, again.status);
  EXPECT_NE(std::string::npos,
            again.err.find("standard input: line 70002: \\F0000.DAT is already on line 2"))
      << again.err;
}

TEST(TavornFbd, LoadRefusesAnExistingCatalogAFolderAndAMissingCsv) {
  TempDir dir;
  write_records("BASE.FBD", sample());
  std::string before = read_file("BASE.FBD");
  write_text("a.csv", HEADER);
  fs::create_directory("csv.d");
  struct {
    std::string args, says;
  } cases[] = {
      {"load a.csv BASE.FBD", "BASE.FBD: already exists"},
      {"load csv.d NEW.FBD", "csv.d: is a folder, not a CSV file"},
      {"load none.csv NEW.FBD", "none.csv: No such file or directory"},
      {"load a.csv no-such-folder/NEW.FBD", "no-such-folder/NEW.FBD: No such file or directory"},
  };
  for (const auto& c : cases) {
    RUN r = run_fbd(c.args);
    EXPECT_EQ(1, r.status) << c.args;
    EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
  }
  EXPECT_EQ(before, read_file("BASE.FBD"));
  EXPECT_EQ((std::vector<std::string>{"BASE.FBD", "a.csv", "csv.d"}), folder(dir.path));
}

// A socket whose peer closed with data unread delivers what was sent, then fails the next read
// with ECONNRESET: a read error after a chosen number of bytes, with no test hook in the tool.
int stream_failing_after(const std::string& bytes) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return -1;
  if (write(sv[0], "x", 1) != 1 ||
      write(sv[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    return -1;
  close(sv[1]); // with the "x" unread: the reader's next read after the data fails
  return sv[0];
}

TEST(TavornFbd, ReadErrorIsAnErrorNamingTheLine) {
  std::string body = HEADER + rows(3);
  struct {
    size_t bytes;
    const char* says;
  } cases[] = {
      {body.size(), "standard input: line 5: read error: Connection reset by peer"}, // a boundary
      {body.size() - 10, "standard input: line 4: read error: Connection reset by peer"}, // mid-row
      {10, "standard input: line 1: read error"}, // inside the header
  };
  for (const auto& c : cases) {
    TempDir dir;
    int in = stream_failing_after(body.substr(0, c.bytes));
    ASSERT_GE(in, 0);
    RUN r = sh(fbd("load - BASE.FBD"), false, in);
    close(in);
    EXPECT_EQ(1, r.status) << c.says;
    EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
    EXPECT_TRUE(folder(dir.path).empty()) << c.says;
  }
}

// Whether the process holds a file in the folder open (an unnamed one shows as "#inode").
bool holds_file_in(pid_t pid, const fs::path& dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::string target = fs::read_symlink(e.path(), ec).string();
    if (target.rfind(dir.string() + "/", 0) == 0) return true;
  }
  return false;
}

int threads_of(pid_t pid) {
  std::error_code ec;
  auto tasks = fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec);
  return static_cast<int>(std::distance(tasks, fs::directory_iterator()));
}

// A signal ends a load that waits for more of its CSV, at its start and when some 40 MB of
// records are written (and a thread syncs them as they come), and leaves nothing behind.
TEST(TavornFbd, InterruptedLoadLeavesOnlyTheCsv) {
  const std::string small = HEADER + rows(50), large = HEADER + rows(240000);
  for (bool named_temp : {false, true})
    for (int sig : {SIGINT, SIGTERM})
      for (const std::string* csv : {&small, &large}) {
        SCOPED_TRACE(std::string(named_temp ? "named temporary, " : "unnamed file, ") +
                     strsignal(sig) + (csv == &large ? ", large" : ", small"));
        TempDir dir;
        write_text("a.csv", *csv);
        int p[2];
        ASSERT_EQ(0, pipe(p));
        pid_t pid = start("exec " + fbd("load - BASE.FBD"), named_temp, p[0], true);
        close(p[0]);
        // All but the last few rows; the rest never comes.
        std::string part = csv->substr(0, csv == &large ? csv->size() - 2000 : 2000);
        ASSERT_EQ(static_cast<ssize_t>(part.size()), write(p[1], part.data(), part.size()));
        for (int k = 0; k < 500 && !holds_file_in(pid, dir.path); k++)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(holds_file_in(pid, dir.path)) << "the load never began its catalog";
        if (csv == &large) {
          for (int k = 0; k < 500 && threads_of(pid) < 2; k++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          EXPECT_EQ(2, threads_of(pid)) << "no thread syncs the catalog as it is written";
        }
        if (named_temp) {
          auto names = folder(dir.path);
          EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
            return n.rfind("BASE.FBD.load-", 0) == 0;
          })) << "no named temporary: unnamed files were not refused";
        }
        kill(pid, sig);
        RUN r = finish(pid, true);
        close(p[1]);
        EXPECT_EQ(sig, r.signal);
        EXPECT_EQ(std::vector<std::string>{"a.csv"}, folder(dir.path));
      }
}

TEST(TavornFbd, WithoutUnnamedFilesLoadStillMakesTheCatalog) {
  TempDir dir;
  write_records("BASE.FBD", sample());
  RUN r = sh(fbd("dump BASE.FBD") + " | " + fbd("load - COPY.FBD"), true);
  ASSERT_EQ(0, r.status) << r.err;
  expect_records(live(sample()), dir.file("COPY.FBD"));
  EXPECT_EQ((std::vector<std::string>{"BASE.FBD", "COPY.FBD"}), folder(dir.path));
}

TEST(TavornFbd, NewCatalogTakesTheUmask) {
  for (bool named_temp : {false, true})
    for (const char* mask : {"077", "022"}) {
      TempDir dir;
      write_text("a.csv", HEADER + ROW);
      RUN r = sh(std::string("umask ") + mask + "; " + fbd("load a.csv BASE.FBD"), named_temp);
      ASSERT_EQ(0, r.status) << r.err;
      struct stat st;
      ASSERT_EQ(0, stat("BASE.FBD", &st));
      EXPECT_EQ(0666 & ~std::stoi(mask, nullptr, 8), static_cast<int>(st.st_mode & 07777))
          << mask << (named_temp ? " named temporary" : "");
    }
}

TEST(TavornFbd, WriteErrorsNameTheFileAndTheReason) {
  TempDir dir;
  write_text("big.csv", HEADER + rows(2000)); // 350,000 bytes of records
  write_records("BASE.FBD", sample());

  RUN limited = sh("ulimit -f 64; " + fbd("load big.csv NEW.FBD"));
  EXPECT_EQ(1, limited.status);
  EXPECT_NE(std::string::npos, limited.err.find("NEW.FBD: File too large")) << limited.err;
  EXPECT_FALSE(fs::exists("NEW.FBD"));

  RUN dump = sh(fbd("dump BASE.FBD") + " >/dev/full");
  EXPECT_EQ(1, dump.status);
  EXPECT_NE(std::string::npos, dump.err.find("standard output: No space left on device"))
      << dump.err;
  RUN check = sh(fbd("check BASE.FBD") + " >/dev/full");
  EXPECT_NE(0, check.status);
  EXPECT_NE(std::string::npos, check.err.find("standard output: No space left on device"))
      << check.err;
  EXPECT_EQ((std::vector<std::string>{"BASE.FBD", "big.csv"}), folder(dir.path));

  // A disk that fills: a 64 KB tmpfs in a user and mount namespace of its own.
  fs::create_directory("small");
  RUN full = sh("unshare -rm sh -c 'mount -t tmpfs -o size=64k none small || exit 99; " +
                fbd("load big.csv small/BASE.FBD") + "; s=$?; ls -A small >left; exit $s'");
  if (full.status == 99 || full.err.find("unshare") != std::string::npos)
    GTEST_SKIP() << "no user namespace with a tmpfs here: " << full.err;
  EXPECT_EQ(1, full.status);
  EXPECT_NE(std::string::npos, full.err.find("small/BASE.FBD: No space left on device"))
      << full.err;
  EXPECT_EQ("", read_file("left")) << "left on the full disk";
}

TEST(TavornFbd, CheckFindsTheFaultsOfACatalog) {
  FILE_ZAP part = make_rec("", "GAMES", "", ATTR_PART),
           back = make_rec("\\GAMES", "..", "", ATTR_PART);
  FILE_ZAP item = make_rec("\\GAMES", "DOOM", "EXE"), lost = make_rec("\\NONE", "LOST");
  FILE_ZAP dead_back = back;
  dead_back.deleted = '*';
  auto with = [&](auto change) {
    FILE_ZAP r = item;
    change(r);
    return r;
  };
  FILE_ZAP dead_item = item;
  dead_item.deleted = '*';
  FILE_ZAP zeros;
  std::memset(&zeros, 0, sizeof zeros); // a block of zeros after a crash
  struct {
    std::vector<FILE_ZAP> recs;
    std::string tail;
    int status;
    const char* says;
  } cases[] = {
      {{part, back, item}, "", 0, "3 records, 3 live, no faults"},
      {{part, back, item, dead_item}, "", 0, "4 records, 3 live, no faults"},
      {{part, back, item}, std::string(60, 'x'), 1, "torn tail: 60 bytes after record 3"},
      {{part, dead_back, item}, "", 1, "part \\GAMES (record 0) has no \"..\" record"},
      {{part, back, item, lost, make_rec("\\NONE", "LOST2")},
       "",
       1,
       "2 records in \\NONE, a part that does not exist (first at record 3)"},
      {{part, back, with([](FILE_ZAP& r) { put_field(r.name, 8, "MY FILE"); })},
       "",
       1,
       "record 2: name \"MY FILE\" has a blank inside"},
      {{part, back, with([](FILE_ZAP& r) { put_field(r.name, 8, " X"); })},
       "",
       1,
       "record 2: name \" X\" begins with a blank"},
      {{part, back, with([](FILE_ZAP& r) { put_field(r.name, 8, ""); })},
       "",
       1,
       "record 2: name is empty"},
      {{part, back, with([](FILE_ZAP& r) { r.info[5] = '\t'; })},
       "",
       1,
       "record 2: note holds a TAB"},
      {{part, back, with([](FILE_ZAP& r) { r.box[0] = '\n'; })},
       "",
       1,
       "record 2: box holds a newline"},
      {{part, back, with([](FILE_ZAP& r) { put_field(r.name, 8, "A\\B"); })},
       "",
       1,
       "record 2: name \"A\\B\" holds a backslash"},
      {{part, back, with([](FILE_ZAP& r) { put_field(r.name, 8, ".."); })},
       "",
       1,
       "record 2: name \"..\" on a record that is not a part"},
      {{part, back, zeros}, "", 1, "record 2: path holds a NUL"},
      {{part, back, item, dead_item, item, item},
       "",
       1,
       "records 2, 4 and 5 have the same path, name and extension \\GAMES\\DOOM.EXE; only record 2 "
       "is ever found"},
      // The part in two runs, a record of another part between them.
      {{part, back, item, make_rec("", "OTHER"), make_rec("\\GAMES", "QUAKE"), item},
       "",
       1,
       "records 2 and 5 have the same path, name and extension \\GAMES\\DOOM.EXE; only record 2 "
       "is ever found"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_records("BASE.FBD", c.recs, c.tail);
    RUN r = run_fbd("check BASE.FBD");
    EXPECT_EQ(c.status, r.status) << c.says;
    EXPECT_NE(std::string::npos, r.out.find(c.says)) << r.out;
  }
}

TEST(TavornFbd, CheckNamesTheFirstRecordsOfAKeyRepeatedManyTimes) {
  TempDir dir;
  std::vector<FILE_ZAP> recs(40000, make_rec("", "SAME"));
  write_records("BASE.FBD", recs);
  RUN r = run_fbd("check BASE.FBD");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos,
            r.out.find("records 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 and 39990 more have the same path, "
                       "name and extension \\SAME; only record 0 is ever found"))
      << r.out.substr(0, 300);
}

// A catalog large enough to be read in stretches at once: a part's run cut at their ends, a
// key repeated far apart and a place without its part are found as in a small one, once each.
TEST(TavornFbd, CheckOfALargeCatalogFindsWhatASmallOneWould) {
  TempDir dir;
  std::vector<FILE_ZAP> recs = {make_rec("", "GAMES", "", ATTR_PART),
                                make_rec("\\GAMES", "..", "", ATTR_PART)};
  for (int i = 0; i < 300000; i++) {
    char name[9];
    std::snprintf(name, sizeof name, "F%06d", i);
    recs.push_back(make_rec("\\GAMES", name, "DAT"));
  }
  recs[150000] = make_rec("\\NONE", "LOST");
  recs.push_back(recs[7]);
  write_records("BASE.FBD", recs);
  RUN r = run_fbd("check BASE.FBD");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("1 records in \\NONE, a part that does not exist (first at record 150000)\n"
            "records 7 and 300002 have the same path, name and extension \\GAMES\\F000005.DAT; "
            "only record 7 is ever found\n",
            r.out);
}

// A running tavorn holds the catalog with a writer's lock; reading beside it is harmless.
TEST(TavornFbd, DumpAndCheckReadACatalogInUseAndSaySo) {
  TempDir dir;
  write_records("BASE.FBD", sample());
  RUN alone = run_fbd("dump BASE.FBD");
  std::string before = read_file("BASE.FBD");
  int fd = openf("BASE.FBD");
  ASSERT_GE(fd, 0);
  for (const char* cmd : {"dump BASE.FBD", "check BASE.FBD"}) {
    RUN r = run_fbd(cmd);
    EXPECT_EQ(0, r.status) << cmd << r.err;
    EXPECT_NE(std::string::npos, r.err.find("BASE.FBD: a running tavorn has it open")) << r.err;
    if (std::string(cmd) == "dump BASE.FBD") {
      EXPECT_EQ(alone.out, r.out);
    }
  }
  closef(fd);
  EXPECT_EQ(before, read_file("BASE.FBD"));

  RUN r = run_fbd("check NONE.FBD");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("NONE.FBD: No such file or directory"));
  EXPECT_FALSE(fs::exists("NONE.FBD"));
}

// A catalog copied from a DOS diskette is often base.fbd: the tool reads it for BASE.FBD, and
// will not make BASE.FBD beside it.
TEST(TavornFbd, CatalogInAnotherCaseIsTheCatalog) {
  TempDir dir;
  fs::create_directory("disk");
  write_records("disk/base.fbd", sample());
  RUN dump = run_fbd("dump disk/BASE.FBD");
  EXPECT_EQ(0, dump.status) << dump.err;
  EXPECT_NE(std::string::npos, dump.out.find("\\GAMES,doom,exe"));
  EXPECT_NE(std::string::npos, dump.err.find("disk/BASE.FBD is missing; reading disk/base.fbd"));
  write_text("a.csv", HEADER);
  RUN load = run_fbd("load a.csv disk/BASE.FBD");
  EXPECT_EQ(1, load.status);
  EXPECT_NE(std::string::npos, load.err.find("disk/BASE.FBD: already exists as base.fbd"));

  write_records("disk/Base.Fbd", sample());
  for (const char* cmd :
       {"dump disk/BASE.FBD", "check disk/BASE.FBD", "load a.csv disk/BASE.FBD"}) {
    RUN r = run_fbd(cmd);
    EXPECT_EQ(1, r.status) << cmd;
    EXPECT_NE(std::string::npos,
              r.err.find("disk/BASE.FBD: Base.Fbd and base.fbd both differ from it only in case"))
        << r.err;
  }
  EXPECT_EQ((std::vector<std::string>{"Base.Fbd", "base.fbd"}), folder("disk"));
}

} // namespace

#endif
