// Commands that write, killed with SIGKILL at random points: the real tavorn in a pseudo-terminal
// during Delete, Copy, Move, Make part, Edit and a label write, and tavorn-fbd load and add;
// then the commands that write the catalog stopped by the file size limit (ulimit -f) and by a
// disk that fills, where the program must show the system's reason and go on. After each the
// catalog passes tavorn-fbd check, each row it holds is one it held before or one the whole
// command makes (an item is stored whole or not at all, no key twice), and the records of the
// part no command touches are byte for byte where they were. The points come from a seed printed
// with any failure (TAVORN_CRASH_SEED to repeat one); TAVORN_CRASH_TRIALS trials a command (20).
#include "tests/e2e/vterm_terminal.h"
#include "tests/support/fat_images.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

#ifdef TAVORN_FBD_BIN

int trials() {
  const char* e = std::getenv("TAVORN_CRASH_TRIALS");
  return e && std::atoi(e) > 0 ? std::atoi(e) : 20;
}

unsigned first_seed() {
  const char* e = std::getenv("TAVORN_CRASH_SEED");
  return e ? static_cast<unsigned>(std::strtoul(e, nullptr, 10)) : std::random_device{}();
}

std::string fbd(const std::string& args) {
  return shq(TAVORN_FBD_BIN) + " " + args;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A record's path, as the catalog compares it: unscrambled (each byte with the next, the last
// with 5Ah), up to its first blank.
std::string path_of(const std::string& raw) {
  std::string r(raw.size(), '\0');
  for (size_t i = 0; i + 1 < raw.size(); i++) r[i] = static_cast<char>(raw[i] ^ raw[i + 1]);
  std::string path = r.substr(2, 79);
  return path.substr(0, path.find(' '));
}

// What a catalog holds: its records as stored, and its rows as dump gives them.
struct STATE {
  std::vector<std::string> records;
  std::set<std::string> rows;
};

// A row without its date and time (the fifth and sixth fields).
std::string unstamped(const std::string& row) {
  size_t at = 0;
  for (int i = 0; i < 4; i++) at = row.find(',', at) + 1;
  size_t end = row.find(',', row.find(',', at) + 1);
  return row.substr(0, at) + row.substr(end);
}

bool unstamped_rows = false; // the trials of a command that stamps

STATE state_of(const std::string& dir) {
  STATE s;
  std::string bytes = slurp(dir + "/BASE.FBD");
  for (size_t at = 0; at + 175 <= bytes.size(); at += 175)
    s.records.push_back(bytes.substr(at, 175));
  std::istringstream dump(shell_output("cd " + shq(dir) + " && " + fbd("dump BASE.FBD")));
  for (std::string line; std::getline(dump, line);)
    s.rows.insert(unstamped_rows ? unstamped(line) : line);
  return s;
}

// What a killed command must leave in dir, given what the catalog held before and what the
// whole command made; `what` names the trial.
// Returns how far the command got: 0 not at all, 1 part of the way, 2 the whole way.
// Move stores an item in its new part and then marks it in the old one, so a kill between the
// two writes leaves that one item, the one in flight, in both parts; in_flight_twice allows
// that one and no other.
int expect_sound(const std::string& dir, const STATE& before, const STATE& whole,
                 const std::string& what, bool in_flight_twice = false) {
  // A write killed where it goes on into the next page of the file stops there: an append then
  // leaves a torn tail, which the catalog never reads as a record and writes over next. Past
  // that, the whole records must have no fault.
  std::string check = shell_output("cd " + shq(dir) + " && " + fbd("check BASE.FBD") + " 2>&1");
  if (check.rfind("torn tail:", 0) == 0 && check.find('\n') + 1 == check.size()) {
    size_t whole_bytes = fs::file_size(dir + "/BASE.FBD") / 175 * 175;
    fs::copy_file(dir + "/BASE.FBD", dir + "/WHOLE.FBD", fs::copy_options::overwrite_existing);
    fs::resize_file(dir + "/WHOLE.FBD", whole_bytes);
    check = shell_output("cd " + shq(dir) + " && " + fbd("check WHOLE.FBD") + " 2>&1");
    fs::remove(dir + "/WHOLE.FBD");
  }
  EXPECT_NE(check.find("no faults"), std::string::npos) << what << "\n" << check;
  STATE now = state_of(dir);
  auto now_rows = [&](const std::string& row) { return now.rows.count(row) > 0; };
  for (const std::string& row : now.rows)
    EXPECT_TRUE(before.rows.count(row) || whole.rows.count(row))
        << what << ": a row neither before nor after the command: " << row;
  // An archive's members lie in a path that runs through its item's NAME.EXT (a part's name has
  // no dot); they go with their item, and are whole where they were or where the command puts
  // them (a move stores them all at the new place before it takes any from the old).
  auto member = [](const std::string& row) {
    return row.substr(0, row.find(',')).find('.') != std::string::npos;
  };
  auto whole_in = [&](const STATE& st) {
    for (const std::string& row : st.rows)
      if (member(row) && !now_rows(row)) return false;
    return true;
  };
  EXPECT_TRUE(whole_in(before) || whole_in(whole))
      << what << ": an archive's members are whole neither where they were nor where they go";
  // No item in more places than before or after the command (a move half done holds it twice).
  auto places = [&](const STATE& st) {
    std::map<std::string, int> n;
    for (const std::string& row : st.rows) {
      size_t a = row.find(','), b = row.find(',', a + 1), e = row.find(',', b + 1);
      if (row.substr(a + 1, b - a - 1) != ".." && !member(row)) n[row.substr(a + 1, e - a - 1)]++;
    }
    return n;
  };
  std::map<std::string, int> was = places(before), will = places(whole);
  int twice = 0;
  for (const auto& [name, n] : places(now)) {
    int most = std::max(was[name], will[name]);
    twice += n == most + 1;
    EXPECT_LE(n, most + (in_flight_twice ? 1 : 0))
        << what << ": " << name << " in " << n << " parts";
  }
  EXPECT_LE(twice, in_flight_twice ? 1 : 0) << what << ": " << twice << " items in both parts";
  for (size_t slot = 0; slot < before.records.size(); slot++)
    if (path_of(before.records[slot]) == "\\OTHER") {
      EXPECT_TRUE(slot < now.records.size() && now.records[slot] == before.records[slot])
          << what << ": record " << slot << " of \\OTHER changed";
    }
  return now.rows == before.rows ? 0 : now.rows == whole.rows ? 2 : 1;
}

// A point in the first `us` microseconds, the early ones likelier (the square of an even draw),
// so that a command that writes in its first moments and then only draws is killed there too.
long early_point(std::mt19937& rng, long us) {
  double u = std::uniform_real_distribution<double>(0, 1)(rng);
  return static_cast<long>(u * u * static_cast<double>(us));
}

// How far the trials got, printed with the seed.
struct TALLY {
  int ways[3] = {0, 0, 0};
  void print(const std::string& name, unsigned seed) const {
    std::printf("%s: seed %u, %d trials: %d left the catalog as it was, %d stopped part of the "
                "way, %d let the command end\n",
                name.c_str(), seed, ways[0] + ways[1] + ways[2], ways[0], ways[1], ways[2]);
  }
};

// The catalog of the trials: \GAMES with n items, the empty \OLD, \OTHER with 20 items that
// no command touches, and \ZIPS with an archive's item, its members under it (a folder of the
// archive, and an archive inside it with members of its own).
void write_catalog(const std::string& dir, int n) {
  std::ofstream csv(dir + "/base.csv");
  csv << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n"
      << ",GAMES,,part,1994-05-03,14:36:00,0,,,0,\n\\GAMES,..,,part,1994-05-03,14:36:00,0,,,0,\n"
      << ",OLD,,part,1994-05-03,14:36:00,0,,,0,\n\\OLD,..,,part,1994-05-03,14:36:00,0,,,0,\n"
      << ",OTHER,,part,1994-05-03,14:36:00,0,,,0,\n\\OTHER,..,,part,1994-05-03,14:36:00,0,,,0,\n";
  for (int i = 0; i < n; i++)
    csv << "\\GAMES,F" << 1000 + i << ",TXT,file,1994-05-03,14:37:52," << i << ",BOX1,D001,1,item "
        << i << "\n";
  for (int i = 0; i < 20; i++)
    csv << "\\OTHER,K" << 1000 + i << ",DAT,file,1994-05-03,14:37:52," << i << ",BOX9,D009,9,kept "
        << i << "\n";
  const std::string zip = "\\ZIPS\\GAME.ZIP", stamp = "1994-05-03,14:37:52,";
  csv << ",ZIPS,,part,1994-05-03,14:36:00,0,,,0,\n\\ZIPS,..,,part,1994-05-03,14:36:00,0,,,0,\n"
      << "\\ZIPS,GAME,ZIP,file," << stamp << "123456,BOX3,D003,1,an archive\n"
      << zip << ",DATA,,part,1994-05-03,14:36:00,0,,,0,\n"
      << zip << "\\DATA,..,,part,1994-05-03,14:36:00,0,,,0,\n"
      << zip << ",INNER,ARJ,file," << stamp << "4000,BOX3,D003,1,\n";
  for (int i = 0; i < 600; i++)
    csv << zip << ",M" << 1000 + i << ",TXT,file," << stamp << i << ",BOX3,D003,1,member " << i
        << "\n";
  for (int i = 0; i < 200; i++)
    csv << zip << "\\DATA,L" << 1000 + i << ",DAT,file," << stamp << i << ",BOX3,D003,1,\n"
        << zip << "\\INNER.ARJ,N" << 1000 + i << ",EXE,file," << stamp << i << ",BOX3,D003,1,\n";
  csv.close();
  shell("cd " + shq(dir) + " && rm -f BASE.FBD && " + fbd("load base.csv BASE.FBD"));
}

// A diskette of n files.
void write_diskette(const std::string& dir, int n) {
  std::string files = dir + "/files";
  fs::create_directories(files);
  for (int i = 0; i < n; i++) std::ofstream(files + "/D" + std::to_string(1000 + i) + ".TXT") << i;
  make_image(dir + "/disk.img", 1440);
  shell("mlabel -i " + shq(dir + "/disk.img") + " ::BOX2@@DSK02 && mcopy -i " +
        shq(dir + "/disk.img") + " " + shq(files) + "/* ::");
}

// A command run in tavorn: the keys that lead up to it ("?TEXT" waits for a text on the screen)
// and the key that sets it going.
// A command that writes the diskette's label is judged by the image instead of the catalog.
struct COMMAND {
  const char* name;
  std::vector<std::string> lead;
  std::string go;
  bool label = false;
  bool in_flight_twice = false;
};

// Until the command is done (tavorn drops what is typed while a command pauses between its
// items, so F10 asks to quit only once it is) or tavorn has ended; false after 30 s.
bool wait_done(VtermTerminal& t) {
  for (int i = 0; i < 150; i++) {
    if (!t.running()) return true;
    t.send_key("F10");
    if (t.wait_for_text("Do you wish to quit", 200)) return true;
  }
  return false;
}

// How a trial stops the command: a kill, the file size limit, or a disk that fills.
enum class STOP { KILL, FILE_LIMIT, DISK_FULL };

// tavorn in dir, the diskette as drive A, its file size limited to limit_blocks (0 for none).
// With disk_kb, the catalog lives on a tmpfs of that size in a namespace of its own, copied in
// before and back out once tavorn has ended.
std::unique_ptr<VtermTerminal> start(const std::string& dir, long limit_blocks, long disk_kb = 0) {
  TermOptions opt;
  opt.cwd = dir;
  std::string run = "exec " + shq(TAVORN_BIN) + " -a disk.img";
  if (limit_blocks) run = "ulimit -f " + std::to_string(limit_blocks) + "; " + run;
  if (!disk_kb)
    return std::make_unique<VtermTerminal>(std::vector<std::string>{"sh", "-c", run}, opt);
  run = "mount -t tmpfs -o size=" + std::to_string(disk_kb) +
        "k none small && cp BASE.FBD small/ && cd small && " + shq(TAVORN_BIN) +
        " -a ../disk.img; s=$?; cp BASE.FBD ../BASE.FBD; exit $s";
  return std::make_unique<VtermTerminal>(
      std::vector<std::string>{"unshare", "-rm", "sh", "-c", run}, opt);
}

// Whether this machine lets a user mount a tmpfs in a namespace of its own.
bool small_disks(const std::string& dir) {
  fs::create_directories(dir + "/small");
  return shell_status("cd " + shq(dir) +
                      " && unshare -rm sh -c 'mount -t tmpfs -o size=64k none small' "
                      "2>/dev/null") == 0;
}

// After a write failed: the program shows the error window with the system's reason, goes on
// once it is answered, and asks to quit at the end like after any command; it must not end on
// its own. Returns whether the reason was shown.
bool answer_errors(VtermTerminal& t, const std::string& reason, const std::string& what) {
  bool shown = false;
  for (int i = 0; i < 150; i++) {
    if (!t.running()) {
      ADD_FAILURE() << what << ": tavorn ended by itself (status " << t.exit_code() << ")\n"
                    << describe_screen(t);
      return shown;
    }
    if (t.screen_text().find("Can't write the catalog BASE.FBD:") != std::string::npos) {
      EXPECT_NE(t.screen_text().find(reason), std::string::npos)
          << what << ": the error window without the reason\n"
          << describe_screen(t);
      shown = true;
      t.send_key("Enter");
      t.wait_for_gone("Can't write the catalog", 2000);
      continue;
    }
    t.send_key("F10");
    if (t.wait_for_text("Do you wish to quit", 200)) return shown;
  }
  ADD_FAILURE() << what << ": the command never ended\n" << describe_screen(t);
  return shown;
}

// Sends a lead key, or waits for a text: "?TEXT".
bool lead_up(VtermTerminal& t, const std::vector<std::string>& lead) {
  for (const std::string& k : lead) {
    if (k[0] == '?') {
      if (!t.wait_for_text(k.substr(1), 5000)) return false;
    } else if (k.size() == 1) {
      t.send(k);
    } else {
      t.send_key(k);
    }
  }
  return true;
}

// Runs the command whole once (its result, and how long it took), then kills it in each trial
// at a random point of that time, or (limited) stops it by the file size limit and by a disk
// that fills, in turn.
void crash_trials(const COMMAND& c, bool limited) {
  // Make part, Edit and Copy (the diskette's own record) stamp what they write with the present
  // time, which a trial a minute later gives another way.
  unstamped_rows = true;
  ScratchDir dir;
  write_catalog(dir.path, 300);
  write_diskette(dir.path, 120);
  std::string pristine = slurp(dir.file("BASE.FBD"));
  std::string image = slurp(dir.file("disk.img"));
  STATE before = state_of(dir.path);
  auto t = start(dir.path, 0);
  ASSERT_TRUE(t->wait_for_text("10Quit")) << describe_screen(*t);
  ASSERT_TRUE(lead_up(*t, c.lead)) << c.name << "\n" << describe_screen(*t);
  auto begun = Clock::now();
  t->send_key(c.go);
  ASSERT_TRUE(wait_done(*t)) << c.name << "\n" << describe_screen(*t);
  long took_us =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count();
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_exit(5000)) << c.name << "\n" << describe_screen(*t);
  STATE whole = state_of(dir.path);
  std::string labelled = slurp(dir.file("disk.img"));
  if (c.label) {
    ASSERT_NE(labelled, image) << c.name << " changed nothing";
    ASSERT_EQ(fsck_complaints(dir.file("disk.img")), "") << c.name << " run whole";
  } else {
    ASSERT_NE(whole.rows, before.rows) << c.name << " changed nothing";
  }
  long was_size = static_cast<long>(pristine.size());
  long grown = static_cast<long>(slurp(dir.file("BASE.FBD")).size());
  bool disks = limited && small_disks(dir.path);
  std::string after = slurp(dir.file("BASE.FBD"));
  long first_changed = 0, last_changed = std::max(was_size, grown) - 1;
  while (first_changed < std::min(was_size, grown) &&
         pristine[first_changed] == after[first_changed])
    first_changed++;
  while (last_changed > first_changed && last_changed < std::min(was_size, grown) &&
         pristine[last_changed] == after[last_changed])
    last_changed--;

  unsigned seed = first_seed();
  std::mt19937 rng(seed);
  TALLY tally;
  int stopped = 0, full_disks = 0;
  for (int trial = 0; trial < trials(); trial++) {
    std::ofstream(dir.file("BASE.FBD"), std::ios::binary | std::ios::trunc) << pristine;
    std::ofstream(dir.file("disk.img"), std::ios::binary | std::ios::trunc) << image;
    STOP how = !limited ? STOP::KILL : disks && trial % 2 ? STOP::DISK_FULL : STOP::FILE_LIMIT;
    // The file size limit falls somewhere in the bytes the whole command changed: in what it
    // adds, or among the records it changes in place.
    long limit = 0, kb = 0;
    if (how == STOP::FILE_LIMIT)
      limit = std::uniform_int_distribution<long>(std::max(1L, first_changed / 512),
                                                  std::max(1L, last_changed / 512))(rng);
    if (how == STOP::DISK_FULL) {
      long pages = (was_size + 4095) / 4096, more = (grown + 4095) / 4096;
      kb = 4 * std::uniform_int_distribution<long>(pages, std::max(pages, more))(rng);
    }
    long kill_us = early_point(rng, took_us + took_us / 4);
    std::string what =
        std::string(c.name) + " trial " + std::to_string(trial) + " (seed " + std::to_string(seed) +
        ", " +
        (how == STOP::FILE_LIMIT  ? "limit " + std::to_string(limit) + " blocks"
         : how == STOP::DISK_FULL ? "disk of " + std::to_string(kb) + " KB"
                                  : "kill after " + std::to_string(kill_us) + " us") +
        ")";
    full_disks += how == STOP::DISK_FULL;
    t = start(dir.path, limit, kb);
    ASSERT_TRUE(t->wait_for_text("10Quit")) << what << "\n" << describe_screen(*t);
    ASSERT_TRUE(lead_up(*t, c.lead)) << what << "\n" << describe_screen(*t);
    t->send_key(c.go);
    if (how == STOP::KILL) {
      std::this_thread::sleep_for(std::chrono::microseconds(kill_us));
      t->signal(SIGKILL);
      t->wait_exit(5000);
    } else {
      bool shown = answer_errors(
          *t, how == STOP::FILE_LIMIT ? std::strerror(EFBIG) : std::strerror(ENOSPC), what);
      stopped += shown;
      t->send_key("Enter");
      EXPECT_TRUE(t->wait_exit(5000)) << what << "\n" << describe_screen(*t);
      EXPECT_TRUE(t->exited_normally() && t->exit_code() == 0)
          << what << ": status " << t->exit_code();
      if (!shown) {
        EXPECT_EQ(state_of(dir.path).rows, whole.rows)
            << what << ": a command stopped without the error window";
      }
    }
    t.reset();
    if (c.label) {
      // The diskette holds its old label or its new one, in the root directory and the boot
      // sector alike, and DOS's checker finds nothing to mend.
      std::string now = slurp(dir.file("disk.img"));
      EXPECT_TRUE(now == image || now == labelled) << what << ": the image is neither";
      EXPECT_EQ(fsck_complaints(dir.file("disk.img")), "") << what;
      tally.ways[now == image ? 0 : 2]++;
    }
    tally.ways[expect_sound(dir.path, before, whole, what, c.in_flight_twice)] += !c.label;
    if (::testing::Test::HasFailure()) return;
  }
  tally.print(std::string(c.name) + (limited ? " (file size limited, disk full)" : ""), seed);
  if (limited)
    std::printf("%s: %d of the trials on a disk that fills, %d showed the error window\n", c.name,
                full_disks, stopped);
}

const COMMAND DELETE_ITEMS{"Delete",
                           {"Home", "Enter", "?S:\\GAMES", "+", "?Select the items", "Enter", "F8",
                            "?You have selected 300 items", "Enter", "?You are DELETING"},
                           "Enter"};
const COMMAND COPY_ITEMS{"Copy",
                         {"Alt+F1", "?Choose left drive", "Right", "Enter", "?d1000", "Home",
                          "Enter", "?S:\\GAMES", "Tab", "+", "?Select the items", "Enter", "F5",
                          "?Copy 120 selected items to", "Enter",
                          "?Do you wish to add info about the item", "Right"},
                         "Enter"};
const COMMAND MOVE_ITEMS{"Move",
                         {"Alt+F1", "?Choose left drive", "Enter", "Tab", "Home", "Down", "Enter",
                          "?S:\\OLD", "Tab", "Home", "Enter", "?S:\\GAMES", "+",
                          "?Select the items", "Enter", "F6", "?Move 300 selected items to"},
                         "Enter",
                         false,
                         true};
// The archive's item of \ZIPS copied into \OLD, its members with it.
const COMMAND COPY_ARCHIVE{"Copy of an archive",
                           {"Alt+F1", "?Choose left drive", "Enter", "Tab", "Home", "Down", "Enter",
                            "?S:\\OLD", "Tab", "Home", "Down", "Down", "Down", "Enter", "?S:\\ZIPS",
                            "Home", "Down", "F5", "?Copy the item GAME.ZIP to"},
                           "Enter"};
// The archive's item of \ZIPS deleted, its members with it.
const COMMAND DELETE_ARCHIVE{"Delete of an archive",
                             {"Home", "Down", "Down", "Down", "Enter", "?S:\\ZIPS", "Home", "Down",
                              "F8", "?Do you wish to delete the archive"},
                             "Enter"};
// The archive's item of \ZIPS moved into \OLD, its members with it.
const COMMAND MOVE_ARCHIVE{"Move of an archive",
                           {"Alt+F1", "?Choose left drive", "Enter", "Tab", "Home", "Down", "Enter",
                            "?S:\\OLD", "Tab", "Home", "Down", "Down", "Down", "Enter", "?S:\\ZIPS",
                            "Home", "Down", "F6", "?Rename or move the item GAME.ZIP to"},
                           "Enter",
                           false,
                           true};
// The archive's item of \ZIPS renamed PLAY.ZIP in its own part, its members with it.
COMMAND rename_archive() {
  COMMAND c{"Rename of an archive",
            {"Home", "Down", "Down", "Down", "Enter", "?S:\\ZIPS", "Home", "Down", "F6",
             "?Rename or move the item GAME.ZIP to"},
            "Enter"};
  c.lead.insert(c.lead.end(), 63, "Del");
  for (const char* k : {"P", "L", "A", "Y", ".", "Z", "I", "P"}) c.lead.push_back(k);
  c.lead.push_back("?PLAY.ZIP");
  return c;
}
const COMMAND MAKE_PART{
    "Make part", {"Home", "Enter", "?S:\\GAMES", "F7", "?Create the part", "N", "E", "W"}, "Enter"};

const COMMAND EDIT_ITEM{"Edit",
                        {"Home", "Enter", "?S:\\GAMES", "Down", "F4", "?Box( 6 characters )",
                         "Enter", "?Disk( 5 characters )", "Enter", "?Info( 60 characters )", "E",
                         "D"},
                        "Enter"};
const COMMAND WRITE_LABEL{"Label",
                          {"Alt+F1", "?Choose left drive", "Right", "Enter", "?d1000", "Tab", "F2",
                           "?Do you wish to work with the", "Enter",
                           "?Enter the box name where is your diskette", "Enter",
                           "?Enter the name of this diskette", "Z"},
                          "Enter",
                          true};

TEST(CrashSuite, DeleteKilledAnywhereLeavesEachItemWholeOrGone) {
  crash_trials(DELETE_ITEMS, false);
}
TEST(CrashSuite, CopyKilledAnywhereLeavesEachItemWholeOrAbsent) {
  crash_trials(COPY_ITEMS, false);
}
TEST(CrashSuite, CopyStoppedByTheFileSizeLimitOrAFullDiskLeavesEachItemWholeOrAbsent) {
  crash_trials(COPY_ITEMS, true);
}
TEST(CrashSuite, CopyOfAnArchiveKilledAnywhereLeavesEachMemberWholeOrAbsent) {
  crash_trials(COPY_ARCHIVE, false);
}
TEST(CrashSuite, CopyOfAnArchiveStoppedByTheFileSizeLimitOrAFullDiskLeavesEachMemberWholeOrAbsent) {
  crash_trials(COPY_ARCHIVE, true);
}
TEST(CrashSuite, DeleteOfAnArchiveKilledAnywhereLeavesNoMemberWithoutItsItem) {
  crash_trials(DELETE_ARCHIVE, false);
}
TEST(CrashSuite,
     DeleteOfAnArchiveStoppedByTheFileSizeLimitOrAFullDiskLeavesNoMemberWithoutItsItem) {
  crash_trials(DELETE_ARCHIVE, true);
}
TEST(CrashSuite, MoveOfAnArchiveKilledAnywhereLeavesItsMembersWholeInOnePartAtLeast) {
  crash_trials(MOVE_ARCHIVE, false);
}
TEST(CrashSuite,
     MoveOfAnArchiveStoppedByTheFileSizeLimitOrAFullDiskLeavesItsMembersWholeInOnePartAtLeast) {
  crash_trials(MOVE_ARCHIVE, true);
}
TEST(CrashSuite, RenameOfAnArchiveKilledAnywhereLeavesItsMembersWholeUnderOneNameAtLeast) {
  crash_trials(rename_archive(), false);
}
TEST(
    CrashSuite,
    RenameOfAnArchiveStoppedByTheFileSizeLimitOrAFullDiskLeavesItsMembersWholeUnderOneNameAtLeast) {
  crash_trials(rename_archive(), true);
}
TEST(CrashSuite, MoveStoppedByTheFileSizeLimitOrAFullDiskLeavesEachItemInOnePart) {
  crash_trials(MOVE_ITEMS, true);
}
TEST(CrashSuite, DeleteStoppedByTheFileSizeLimitOrAFullDiskLeavesEachItemWholeOrGone) {
  crash_trials(DELETE_ITEMS, true);
}
TEST(CrashSuite, MakePartStoppedByTheFileSizeLimitOrAFullDiskLeavesThePartWholeOrNone) {
  crash_trials(MAKE_PART, true);
}
TEST(CrashSuite, MoveKilledAnywhereLosesNoItemAndLeavesAtMostTheOneInFlightInBothParts) {
  crash_trials(MOVE_ITEMS, false);
}
TEST(CrashSuite, MakePartKilledAnywhereLeavesThePartWithItsBackLinkOrNone) {
  crash_trials(MAKE_PART, false);
}

// tavorn-fbd killed, or stopped by a full disk or the file size limit: `make` the command line.
// A tool that stamps the parts it makes with the present time (add) is compared without it.
void tool_trials(const std::string& name, const std::string& line, bool catalog_appears,
                 bool stamps) {
  unstamped_rows = stamps;
  ScratchDir dir;
  write_catalog(dir.path, 300);
  std::ofstream csv(dir.file("big.csv"));
  csv << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n";
  for (int i = 0; i < 60000; i++) {
    if (i % 500 == 0)
      csv << ",P" << i / 500 << ",,part,1994-05-03,14:36:00,0,,,0,\n\\P" << i / 500
          << ",..,,part,1994-05-03,14:36:00,0,,,0,\n";
    csv << "\\P" << i / 500 << ",F" << 10000 + i << ",TXT,file,1994-05-03,14:37:52," << i
        << ",BOX1,D001,1,a note of some length " << i << "\n";
  }
  csv.close();
  std::vector<std::string> boxes;
  for (int d = 0; d < 4; d++) {
    std::string img = dir.file("box/d" + std::to_string(d) + ".img");
    fs::create_directories(dir.file("box"));
    make_image(img, 1440);
    std::string files = dir.file("f" + std::to_string(d));
    fs::create_directories(files);
    for (int i = 0; i < 60; i++)
      std::ofstream(files + "/A" + std::to_string(100 + i) + ".DAT") << i;
    shell("mcopy -i " + shq(img) + " " + shq(files) + "/* ::");
  }
  std::string pristine = slurp(dir.file("BASE.FBD"));
  STATE before = state_of(dir.path);
  auto begun = Clock::now();
  ASSERT_EQ(shell_status("cd " + shq(dir.path) + " && " + line + " >/dev/null 2>&1"), 0) << line;
  long took_us =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count();
  std::string out = catalog_appears ? "NEW.FBD" : "BASE.FBD";
  std::string made = slurp(dir.file(out));
  auto catalog_state = [&] {
    if (!catalog_appears) return state_of(dir.path);
    fs::rename(dir.file("NEW.FBD"), dir.file("BASE.FBD.made"));
    fs::rename(dir.file("BASE.FBD"), dir.file("BASE.FBD.kept"));
    fs::rename(dir.file("BASE.FBD.made"), dir.file("BASE.FBD"));
    STATE s = state_of(dir.path);
    fs::rename(dir.file("BASE.FBD"), dir.file("NEW.FBD"));
    fs::rename(dir.file("BASE.FBD.kept"), dir.file("BASE.FBD"));
    return s;
  };
  STATE whole = catalog_state();

  unsigned seed = first_seed();
  std::mt19937 rng(seed);
  TALLY tally;
  int disk_full_trials = 0;
  for (int trial = 0; trial < trials(); trial++) {
    std::ofstream(dir.file("BASE.FBD"), std::ios::binary | std::ios::trunc) << pristine;
    fs::remove(dir.file("NEW.FBD"));
    int way = trial % 3; // killed, the file size limited, the disk full
    long kill_us = early_point(rng, took_us);
    long blocks = std::uniform_int_distribution<long>(1, static_cast<long>(made.size() / 512))(rng);
    std::string what = name + " trial " + std::to_string(trial) + " (seed " + std::to_string(seed);
    if (way == 0) {
      what += ", kill after " + std::to_string(kill_us) + " us)";
      pid_t pid = fork();
      if (pid == 0) {
        if (chdir(dir.path.c_str()) != 0) _exit(127);
        execl("/bin/sh", "sh", "-c", ("exec " + line + " >/dev/null 2>&1").c_str(), nullptr);
        _exit(127);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(kill_us));
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    } else if (way == 1) {
      what += ", limit " + std::to_string(blocks) + " blocks)";
      shell_status("cd " + shq(dir.path) + " && (ulimit -f " + std::to_string(blocks) + "; " +
                   line + ") >/dev/null 2>&1");
    } else {
      // The disk: a tmpfs of a few hundred KB in a namespace of its own, the catalog copied in
      // and out.
      long kb = 8 + static_cast<long>(blocks / 2);
      what += ", disk of " + std::to_string(kb) + " KB)";
      fs::create_directories(dir.file("small"));
      int st = shell_status(
          "cd " + shq(dir.path) +
          " && unshare -rm sh -c 'mount -t tmpfs -o size=" + std::to_string(kb) +
          "k none small || exit 99; cp -r BASE.FBD big.csv box small/ && cd small && " + line +
          " >/dev/null 2>&1; cp BASE.FBD ../BASE.FBD; [ -e NEW.FBD ] && cp NEW.FBD ..; exit 0' "
          "2>/dev/null");
      if (st == 99 || st < 0) continue; // no user namespace with a tmpfs here
      disk_full_trials++;
    }
    if (catalog_appears) {
      // The new catalog is linked in whole or not at all; the old one is not touched.
      EXPECT_EQ(slurp(dir.file("BASE.FBD")), pristine) << what;
      if (fs::exists(dir.file("NEW.FBD"))) {
        EXPECT_EQ(slurp(dir.file("NEW.FBD")), made) << what << ": a catalog made in part";
      }
      tally.ways[fs::exists(dir.file("NEW.FBD")) ? 2 : 0]++;
    } else {
      tally.ways[expect_sound(dir.path, before, whole, what)]++;
    }
    if (::testing::Test::HasFailure()) return;
  }
  tally.print(name, seed);
  std::printf("%s: %d of the trials on a disk that fills\n", name.c_str(), disk_full_trials);
}

TEST(CrashSuite, EditKilledAnywhereLeavesTheItemOldOrNew) {
  crash_trials(EDIT_ITEM, false);
}
TEST(CrashSuite, EditStoppedByTheFileSizeLimitOrAFullDiskLeavesTheItemOldOrNew) {
  crash_trials(EDIT_ITEM, true);
}
TEST(CrashSuite, LabelWriteKilledAnywhereLeavesADisketteDosAccepts) {
  crash_trials(WRITE_LABEL, false);
}

TEST(CrashSuite, LoadKilledOrStoppedLeavesTheWholeCatalogOrNone) {
  tool_trials("load", fbd("load big.csv NEW.FBD"), true, false);
}
TEST(CrashSuite, AddKilledOrStoppedLeavesEachImageWholeOrAbsent) {
  tool_trials("add", fbd("add BASE.FBD BOX3 box"), false, true);
}

#endif

} // namespace
