// The catalog tool's boxes commands on catalogs made in the test: dups on a table of cases, a
// rename killed midway (each record left old or new, but one half written across a page's
// edge) and finished by the next run, which mends that one, and add
// following a diskette: two images of one label with different serials, and a re-run after
// files were deleted, changed and added on the image.
#include "catalog/box_rename.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"
#include "commands_fixture.h"
#include "diskette/drives.h"
#include "fat_images.h"
#include "fbd_run.h"

#include <array>
#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#ifdef TAVORN_FBD_BIN

namespace {

FILE_ZAP file_at(const std::string& path, const std::string& full, const std::string& box,
                 const std::string& disk, long size, uint16_t date = 0x1CA3) {
  size_t dot = full.find('.');
  FILE_ZAP r = item_rec(path, full.substr(0, dot),
                        dot == std::string::npos ? "" : full.substr(dot + 1), box, disk, "", size);
  r.date.w = date;
  return r;
}

struct FbdBoxes : CommandTest {};

// The rows of a CSV the tool printed, its heading left out, each cut into its cells.
std::vector<std::vector<std::string>> csv_rows(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(out);
  std::string row;
  std::getline(lines, row);
  while (std::getline(lines, row)) {
    std::istringstream cells(row);
    rows.emplace_back();
    for (std::string c; std::getline(cells, c, ',');) rows.back().push_back(c);
  }
  return rows;
}

TEST_F(FbdBoxes, DupsGroupsOnlyTheSameFileOnTwoOrMoreDiskettes) {
  std::vector<FILE_ZAP> recs;
  for (const char* p : {"A", "B", "C"})
    for (const FILE_ZAP& r : part_recs("", p)) recs.push_back(r);
  // The same file on three diskettes, one of them twice: 4 copies, 3 wasted.
  recs.push_back(file_at("\\A", "doom.exe", "BOX1", "DSK01", 1000));
  recs.push_back(file_at("\\B", "doom.exe", "BOX1", "DSK02", 1000));
  recs.push_back(file_at("\\C", "doom.exe", "BOX2", "DSK01", 1000));
  recs.push_back(file_at("", "doom.exe", "BOX2", "DSK01", 1000));
  // The same name, another size or another date: no copy of it.
  recs.push_back(file_at("\\A", "setup.exe", "BOX1", "DSK01", 10));
  recs.push_back(file_at("\\B", "setup.exe", "BOX1", "DSK02", 11));
  recs.push_back(file_at("\\A", "read.me", "BOX1", "DSK01", 5));
  recs.push_back(file_at("\\B", "read.me", "BOX1", "DSK02", 5, 0x1CA4));
  // One diskette holding a file twice: no duplicate across diskettes.
  recs.push_back(file_at("\\A", "twice.txt", "BOX3", "DSK01", 50));
  recs.push_back(file_at("\\B", "twice.txt", "BOX3", "DSK01", 50));
  // An archive's members lie under the archive's item and count as files.
  recs.push_back(file_at("\\A", "game.zip", "BOX1", "DSK01", 300));
  recs.push_back(file_at("\\A\\game.zip", "intro.txt", "BOX1", "DSK01", 40));
  recs.push_back(file_at("\\C", "intro.txt", "BOX2", "DSK01", 40));
  // A deleted copy and the part records of a name count for nothing.
  FILE_ZAP gone = file_at("\\C", "setup.exe", "BOX2", "DSK01", 10);
  gone.deleted = '*';
  recs.push_back(gone);
  write_records(base, recs);

  RUN r = run_fbd("dups BASE.FBD");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(r.out, "doom.exe  1000 bytes  1994-05-03  4 copies on 3 diskettes, 3000 bytes wasted\n"
                   "  S:\\A\\doom.exe  BOX1 DSK01\n"
                   "  S:\\B\\doom.exe  BOX1 DSK02\n"
                   "  S:\\C\\doom.exe  BOX2 DSK01\n"
                   "  S:\\doom.exe  BOX2 DSK01\n"
                   "intro.txt  40 bytes  1994-05-03  2 copies on 2 diskettes, 40 bytes wasted\n"
                   "  S:\\A\\game.zip\\intro.txt  BOX1 DSK01\n"
                   "  S:\\C\\intro.txt  BOX2 DSK01\n"
                   "2 files kept more than once, 3040 bytes wasted\n");

  write_records(base, {file_at("", "one.txt", "BOX1", "DSK01", 5)});
  r = run_fbd("dups BASE.FBD");
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("0 files kept more than once, 0 bytes wasted\n", r.out);
}

// A catalog of n records of box OLD in one part, written straight to the file.
void big_catalog(const std::string& base, long n) {
  std::ofstream out(base, std::ios::binary);
  for (long k = 0; k < n; k++) {
    char name[32];
    std::snprintf(name, sizeof name, "f%07ld", k);
    out << scrambled(file_at("\\P", name, "OLD", k % 2 ? "DSK01" : "DSK02", k));
  }
}

TEST_F(FbdBoxes, ARenameKilledMidwayLeavesEachRecordOldOrNewAndTheNextRunFinishesIt) {
  constexpr long N = 200000;
  big_catalog(base, N);
  std::vector<FILE_ZAP> before = file_records(base);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(TAVORN_FBD_BIN, TAVORN_FBD_BIN, "rename", base.c_str(), "OLD", "NEW", nullptr);
    _exit(127);
  }
  // Killed once the rewrite has passed the first records and before it reached the last.
  bool midway = false;
  for (int polls = 0; polls < 200000 && !midway; polls++) {
    std::ifstream in(base, std::ios::binary);
    std::string first(175, 0), last(175, 0);
    in.read(first.data(), 175);
    in.seekg((N - 1) * 175);
    in.read(last.data(), 175);
    midway = first != scrambled(before[0]) && last == scrambled(before[N - 1]);
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = 0;
      break;
    }
  }
  if (pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(midway) << "the rename ended before it could be stopped";

  std::vector<FILE_ZAP> cut = file_records(base);
  long renamed = 0, pending = 0, in_flight = 0;
  for (size_t k = 0; k < cut.size(); k++) {
    if (k >= before.size()) { // the rename's own record, at the end
      pending += field(cut[k].name, 8) == "RENAMING" && cut[k].deleted != '*';
      continue;
    }
    FILE_ZAP now = before[k];
    if (field(cut[k].box, 6) == "NEW") put_field(now.box, 6, "NEW"), renamed++;
    // The record being written when the kill came may span a page's edge and be half new.
    bool spans_edge = (k * 175) / 4096 != (k * 175 + 174) / 4096;
    if (!same_bytes(now, cut[k]) && spans_edge && in_flight++ == 0) continue;
    ASSERT_TRUE(same_bytes(now, cut[k])) << "record " << k << " is neither old nor new";
  }
  EXPECT_EQ(1, pending);
  EXPECT_GT(renamed, 0);
  EXPECT_LT(renamed, N);

  // The next run of any writer finishes the rename first.
  RUN r = run_fbd("rename BASE.FBD OTHER X");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(r.out.find("A rename left under way is finished: " + std::to_string(N - renamed) +
                       " records"),
            std::string::npos)
      << r.out;
  std::vector<FILE_ZAP> done = file_records(base);
  for (long k = 0; k < N; k++) {
    FILE_ZAP want = before[static_cast<size_t>(k)];
    put_field(want.box, 6, "NEW");
    ASSERT_TRUE(same_bytes(want, done[static_cast<size_t>(k)])) << k;
  }
  for (size_t k = N; k < done.size(); k++) EXPECT_EQ('*', done[k].deleted);
}

// A kill between the two pages of one record's write leaves it new up to the page's edge and old
// after it, which reads back as neither: the run that finishes the rename mends it from the byte
// the pending record kept.
TEST_F(FbdBoxes, ARecordAKillLeftHalfWrittenAcrossAPageIsMendedWhenTheRenameIsFinished) {
  constexpr long N = 100, TORN = 23; // slot 23 spans the first page's edge (23 * 175 = 4025)
  constexpr long EDGE = 4096 - TORN * 175;
  std::vector<FILE_ZAP> old, renamed;
  for (long k = 0; k < N; k++) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05ld.txt", k);
    old.push_back(file_at("", name, "OLD", "DSK01", k));
    renamed.push_back(old.back());
    put_field(renamed.back().box, 6, "NEW");
  }
  std::vector<FILE_ZAP> cut(renamed.begin(), renamed.begin() + TORN);
  cut.insert(cut.end(), old.begin() + TORN, old.end());
  FILE_ZAP pending = make_rec("\\[DISKS]", "RENAMING");
  put_field(pending.box, 6, "NEW");
  char note[40];
  std::snprintf(note, sizeof note, "OLD   DSK01B@%010ld%02x", TORN,
                reinterpret_cast<const unsigned char*>(&renamed[TORN])[EDGE - 1]);
  put_field(pending.info, 60, note);
  cut.push_back(pending);
  write_records(base, cut);
  std::string bytes = read_file(base);
  bytes.replace(TORN * 175, EDGE, scrambled(renamed[TORN]).substr(0, EDGE));
  std::ofstream(base, std::ios::binary) << bytes;
  FILE_ZAP torn = file_records(base)[TORN];
  ASSERT_FALSE(same_bytes(torn, old[TORN]) || same_bytes(torn, renamed[TORN]));

  RUN r = run_fbd("rename BASE.FBD OTHER X");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(
      r.out.find("A rename left under way is finished: " + std::to_string(N - TORN) + " records"),
      std::string::npos)
      << r.out;
  std::vector<FILE_ZAP> done = file_records(base);
  for (long k = 0; k < N; k++) ASSERT_TRUE(same_bytes(renamed[k], done[k])) << k;
  EXPECT_EQ('*', done[N].deleted);
  RUN check = run_fbd("check BASE.FBD");
  EXPECT_EQ(0, check.status) << check.out << check.err;
}

TEST_F(FbdBoxes, TheProgramFinishesARenameLeftUnderWayAtStartUp) {
  std::vector<FILE_ZAP> recs = {file_at("", "a.txt", "BOX1", "DSK01", 1),
                                file_at("", "b.txt", "NEW", "DSK01", 2),
                                file_at("", "c.txt", "BOX1", "DSK02", 3)};
  FILE_ZAP pending = make_rec("\\[DISKS]", "RENAMING");
  put_field(pending.box, 6, "NEW");
  put_field(pending.info, 60, "BOX1  DSK01B");
  recs.push_back(pending);
  start(recs); // a.txt was left old, b.txt renamed already, when the run stopped
  std::vector<FILE_ZAP> now = records();
  EXPECT_EQ("NEW", field(now[0].box, 6));
  EXPECT_EQ("NEW", field(now[1].box, 6));
  EXPECT_EQ("NEW", field(now[2].box, 6));
  EXPECT_EQ('*', now[3].deleted);
  EXPECT_EQ(0, rename_pending(fcfbd));
}

// A catalog large enough to be read in runs by several threads, its diskettes and copies lying
// across the runs' edges: the figures and the duplicates are those a count of the records gives.
TEST_F(FbdBoxes, ALargeCatalogReadInRunsGivesTheCountsOfItsRecords) {
  constexpr long N = 120000, PER_DISK = 1500, PER_PART = 400;
  std::map<std::string, std::array<long long, 3>> want; // files, parts, bytes of each diskette
  std::ofstream out(base, std::ios::binary);
  for (long k = 0; k < N; k++) {
    long d = k / PER_DISK;
    char box[24], disk[24], part[32], name[32];
    std::snprintf(box, sizeof box, "B%02ld", d / 10);
    std::snprintf(disk, sizeof disk, "D%03ld", d);
    std::snprintf(part, sizeof part, "\\P%05ld", k / PER_PART);
    bool copy = k % 100 == 0; // one of 7 files kept on many diskettes
    std::snprintf(name, sizeof name, copy ? "c%ld.exe" : "f%07ld.dat", copy ? k % 7 : k);
    long size = copy ? 1000 + k % 7 : k;
    out << scrambled(file_at(part, name, box, disk, size));
    auto& w = want[std::string(box) + "," + disk];
    w[0]++;
    w[2] += size;
  }
  out.close();
  for (auto& [key, w] : want) {
    long d = std::stol(key.substr(key.find(",D") + 2));
    w[1] = (d + 1) * PER_DISK / PER_PART - d * PER_DISK / PER_PART +
           ((d + 1) * PER_DISK % PER_PART != 0);
  }
  RUN r = run_fbd("stats BASE.FBD --disks");
  ASSERT_EQ(0, r.status) << r.err;
  std::vector<std::vector<std::string>> rows = csv_rows(r.out);
  for (const std::vector<std::string>& f : rows) {
    ASSERT_GE(f.size(), 5u) << r.out;
    auto w = want.at(f[0] + "," + f[1]);
    EXPECT_EQ(std::to_string(w[0]), f[2]) << f[0] << f[1];
    EXPECT_EQ(std::to_string(w[1]), f[3]) << f[0] << f[1];
    EXPECT_EQ(std::to_string(w[2]), f[4]) << f[0] << f[1];
  }
  EXPECT_EQ(want.size(), rows.size());
  r = run_fbd("dups BASE.FBD");
  EXPECT_EQ(0, r.status);
  long per_file[7] = {};
  for (long k = 0; k < N; k += 100) per_file[k % 7]++;
  long long wasted = 0;
  for (long c = 0; c < 7; c++) wasted += (1000 + c) * (per_file[c] - 1);
  EXPECT_NE(
      r.out.find("7 files kept more than once, " + std::to_string(wasted) + " bytes wasted\n"),
      std::string::npos)
      << r.out.substr(r.out.size() > 200 ? r.out.size() - 200 : 0);
}

// Diskettes that change from one record to the next, each met again in parts it was met in
// long before, some only in the file's second half: read in runs, each diskette's and box's
// parts are still its different paths, and its first part the one of its first file.
TEST_F(FbdBoxes, InterleavedDiskettesAcrossRunsCountEachPathOnce) {
  constexpr long N = 90000;
  struct WANT {
    long files = 0;
    long long bytes = 0;
    std::set<std::string> parts;
    std::string first;
  };
  std::map<std::string, WANT> disks;
  std::map<std::string, std::set<std::string>> boxes;
  std::ofstream out(base, std::ios::binary);
  for (long k = 0; k < N; k++) {
    long d = k % (k < N / 2 ? 211 : 223);
    char box[24], disk[24], part[32];
    std::snprintf(box, sizeof box, "B%ld", d % 7);
    std::snprintf(disk, sizeof disk, "D%03ld", d);
    unsigned long mixed = static_cast<unsigned long>(k / 250 * 2654435761ul + d * 40503ul);
    std::snprintf(part, sizeof part, "\\P%02lu", mixed % static_cast<unsigned long>(10 + d % 50));
    out << scrambled(file_at(part, "f" + std::to_string(k) + ".dat", box, disk, k % 1000));
    WANT& w = disks[std::string(box) + "," + disk];
    if (w.files++ == 0) w.first = std::string("S:") + part;
    w.bytes += k % 1000;
    w.parts.insert(part);
    boxes[box].insert(part);
  }
  out.close();
  RUN r = run_fbd("stats BASE.FBD --disks");
  ASSERT_EQ(0, r.status) << r.err;
  std::vector<std::vector<std::string>> rows = csv_rows(r.out);
  for (const std::vector<std::string>& f : rows) {
    ASSERT_EQ(11u, f.size()) << r.out;
    const WANT& w = disks.at(f[0] + "," + f[1]);
    EXPECT_EQ(std::to_string(w.files), f[2]) << f[0] << f[1];
    EXPECT_EQ(std::to_string(w.parts.size()), f[3]) << f[0] << f[1];
    EXPECT_EQ(std::to_string(w.bytes), f[4]) << f[0] << f[1];
    EXPECT_EQ(w.first, f[10]) << f[0] << f[1];
  }
  EXPECT_EQ(disks.size(), rows.size());
  r = run_fbd("stats BASE.FBD");
  ASSERT_EQ(0, r.status) << r.err;
  rows = csv_rows(r.out);
  for (const std::vector<std::string>& f : rows) {
    ASSERT_GE(f.size(), 4u) << r.out;
    EXPECT_EQ(std::to_string(boxes.at(f[0]).size()), f[3]) << f[0];
  }
  EXPECT_EQ(boxes.size(), rows.size());
}

// Two images labelled BOX1 DSK04 with their own serials.
struct FbdAddFollows : CommandTest {
  std::string one = dir.file("one.img"), two = dir.file("two.img");
  void SetUp() override { make_twin_diskettes(one, two); }
};

TEST_F(FbdAddFollows, ASecondDisketteWithTheSameLabelsIsPassedOverUnlessSaidSo) {
  ASSERT_EQ(0, run_fbd("add BASE.FBD S:\\A one.img").status);
  RUN r = run_fbd("add BASE.FBD S:\\B two.img");
  EXPECT_EQ(1, r.status);
  EXPECT_NE(r.out.find("two.img  not catalogued: another diskette already carries BOX1 DSK04: "
                       "serial 1A2B-3C4D, this one 5E6F-7081"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(live("\\B"),
            (std::vector<std::string>{})); // a run that catalogues nothing makes nothing
  r = run_fbd("add --same-label-ok BASE.FBD S:\\B two.img");
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_EQ(live("\\B\\DSK04"), (std::vector<std::string>{"..", "other.txt"}));
  // Both identities are kept, each with its own figures.
  RUN stats = run_fbd("stats BASE.FBD --disks");
  EXPECT_NE(stats.out.find("BOX1,DSK04,4,2,100,"), std::string::npos) << stats.out;
  EXPECT_NE(stats.out.find(",1A2B-3C4D,1474560,"), std::string::npos) << stats.out;
  EXPECT_EQ(live("\\[DISKS]"), (std::vector<std::string>{"..", "1A2B3C4D", "5E6F7081"}));
  // The same diskette again is no other diskette.
  EXPECT_EQ(0, run_fbd("add BASE.FBD S:\\A one.img").status);
  // dump and load carry the identities: the copy tells the diskettes apart as the original does.
  RUN dump = run_fbd("dump BASE.FBD");
  std::ofstream("all.csv") << dump.out;
  ASSERT_EQ(0, run_fbd("load all.csv COPY.FBD").status);
  EXPECT_EQ(stats.out, run_fbd("stats COPY.FBD --disks").out);
  EXPECT_EQ(0, run_fbd("check COPY.FBD").status);
  r = run_fbd("add COPY.FBD S:\\C two.img");
  EXPECT_NE(r.out.find("two.img  BOX1  DSK04  S:\\C\\DSK04"), std::string::npos) << r.out;
}

TEST_F(FbdAddFollows, AReRunRemovesWhatIsGoneUpdatesWhatChangedAndAddsWhatIsNew) {
  ASSERT_EQ(0, run_fbd("add BASE.FBD S:\\A one.img").status);
  // Another diskette's record in the same part is never touched.
  std::vector<FILE_ZAP> recs = records();
  recs.push_back(file_at("\\A\\DSK04", "theirs.txt", "BOX7", "DSK01", 5));
  write_records(base, recs);
  shell("mdel -i " + shq(one) + " ::/GONE.TXT");
  put_file(one, "GROW.TXT", 3000, "1996-02-02 11:00:00");
  put_file(one, "NEW.TXT", 50, "1996-02-02 11:00:00");
  RUN keep = run_fbd("add --keep BASE.FBD S:\\A one.img");
  EXPECT_NE(keep.out.find("3 items (1 new, 1 changed, 0 removed, 1 unchanged)"), std::string::npos)
      << keep.out;
  EXPECT_EQ(live("\\A\\DSK04"), (std::vector<std::string>{"..", "keep.txt", "gone.txt", "grow.txt",
                                                          "theirs.txt", "new.txt"}));
  RUN r = run_fbd("add BASE.FBD S:\\A one.img");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(r.out.find("one.img  BOX1  DSK04  S:\\A\\DSK04  3 items, 1 removed\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("3 items (0 new, 0 changed, 1 removed, 3 unchanged)"), std::string::npos)
      << r.out;
  EXPECT_EQ(live("\\A\\DSK04"),
            (std::vector<std::string>{"..", "keep.txt", "grow.txt", "theirs.txt", "new.txt"}));
  EXPECT_EQ(3000, int(rec("\\A\\DSK04", "grow", "txt").size));
  EXPECT_EQ(0, run_fbd("check BASE.FBD").status);
}

// What is gone from below the image's part: a directory's files (the part itself stays) and an
// archive's members, each found through the parts and the archive items that lead to it.
TEST_F(FbdAddFollows, AReRunRemovesWhatIsGoneFromADirectoryAndFromAnArchive) {
  std::string files = dir.file("files");
  shell("mkdir -p " + shq(files) + " && cd " + shq(files) +
        " && echo one > A.TXT && echo two > B.TXT && zip -q PACK.ZIP A.TXT B.TXT && "
        "zip -q LESS.ZIP A.TXT && mmd -i " +
        shq(one) + " ::/SUB && mcopy -i " + shq(one) + " PACK.ZIP ::/PACK.ZIP");
  put_file(one, "SUB/IN.TXT", 10);
  ASSERT_EQ(0, run_fbd("add BASE.FBD S:\\A one.img").status);
  EXPECT_EQ(live("\\A\\DSK04\\SUB"), (std::vector<std::string>{"..", "in.txt"}));
  EXPECT_EQ(live("\\A\\DSK04\\PACK.ZIP").size(), 2u);
  shell("mdel -i " + shq(one) + " ::/SUB/IN.TXT ::/PACK.ZIP && mcopy -i " + shq(one) + " " +
        shq(files + "/LESS.ZIP") + " ::/PACK.ZIP");
  RUN r = run_fbd("add BASE.FBD S:\\A one.img");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(r.out.find(", 2 removed\n"), std::string::npos) << r.out;
  EXPECT_EQ(live("\\A\\DSK04\\SUB"), (std::vector<std::string>{".."}));
  EXPECT_EQ(live("\\A\\DSK04\\PACK.ZIP").size(), 1u);
  EXPECT_EQ(0, run_fbd("check BASE.FBD").status);
}

// Records of the user's in [DISKS] (from a dump loaded, or an older version) are files as any
// other: counted in the figures, found, and never taken for an identity or a rename under way
// even when named like one; check passes.
TEST_F(FbdBoxes, AUsersRecordsInTheIdentitiesPartAreFilesAsAnyOther) {
  std::vector<FILE_ZAP> recs = part_recs("", "[DISKS]");
  recs.push_back(identity_rec("BOX1  ", "D0001", 0x1A2B3C4D, 1000));
  recs.push_back(file_at("\\[DISKS]", "DEADBEEF", "BOX1", "D0001", 10)); // no identity's note
  FILE_ZAP pending = file_at("\\[DISKS]", "RENAMING", "BOX1", "D0001", 20);
  std::memcpy(pending.info, "BOX1  D0001B  my own list", 25); // not the rename's shape
  recs.push_back(pending);
  recs.push_back(file_at("\\[DISKS]", "notes.txt", "BOX1", "D0001", 30));
  recs.push_back(file_at("", "a.txt", "BOX1", "D0001", 40));
  write_records(base, recs);
  RUN check = run_fbd("check BASE.FBD");
  EXPECT_EQ(0, check.status) << check.out << check.err;
  RUN stats = run_fbd("stats BASE.FBD --disks");
  ASSERT_EQ(0, stats.status) << stats.err;
  std::string row = stats.out.substr(stats.out.find('\n') + 1);
  EXPECT_EQ(0u, row.rfind("BOX1,D0001,4,2,100,", 0)) << stats.out; // 4 files in 2 parts
  EXPECT_NE(std::string::npos, row.find(",1A2B-3C4D,")) << stats.out;
  RUN find = run_fbd("find BASE.FBD '*.*'");
  for (const char* name : {"DEADBEEF,", "RENAMING,", "notes,txt", "a,txt"})
    EXPECT_NE(std::string::npos, find.out.find(name)) << name << "\n" << find.out;
  EXPECT_EQ(std::string::npos, find.out.find("1A2B3C4D")) << find.out;
  // The program's start-up, which finishes a rename left under way, leaves RENAMING alone.
  std::string before = read_file(base);
  start(recs);
  stop_tavorn(mode);
  started = false;
  EXPECT_EQ(before, read_file(base));
}

} // namespace

#endif
