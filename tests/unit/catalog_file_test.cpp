// The catalog file: opening and creating, the record operations checked against the file's
// bytes, and the faults the store mends: a torn tail, a failed write, a second opener, and
// paths that share more than 64 characters.
#include "catalog_fixture.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Catalog = CatalogTest;

TEST_F(Catalog, MissingFileIsCreatedEmptyAndAnExistingOneIsKept) {
  open_base();
  EXPECT_TRUE(std::filesystem::exists(base));
  EXPECT_EQ(0u, std::filesystem::file_size(base));
  EXPECT_EQ(0, catalog_read_only(fd));
  FILE_ZAP r;
  EXPECT_EQ(0, readf(fd, reinterpret_cast<char*>(&r), 175));
  closef(fd);
  fd = -1;

  write_records(base, {make_rec("", "A"), make_rec("", "B")});
  std::string before = read_file(base);
  open_base();
  EXPECT_EQ(before, read_file(base));
  ASSERT_EQ(175, readf(fd, reinterpret_cast<char*>(&r), 175));
  EXPECT_TRUE(same_bytes(make_rec("", "A"), r));
}

// What a process that may not write the catalog sees of it; 0 when all is as it should be,
// else the number of the first thing that was not.
int browse_read_only() {
  int fd = openf("BASE.FBD");
  if (fd < 0 || catalog_read_only(fd) != 1) return 1;
  FILE_ZAP want = make_rec("\\P", "B", "TXT"), got, scratch, r;
  if (find(fd, &got, &want, 175) != 1) return 2;
  char root[79];
  put_field(root, 79, "");
  PART_SCAN w;
  part_open(&w, fd, root);
  if (!part_next(&w, &r) || field(r.name, 8) != "A" || part_next(&w, &r)) return 3;
  errno = 0;
  if (change(fd, &got, 175) != 0 || errno != EACCES) return 4;
  errno = 0;
  if (insert(fd, &scratch, &want, 175) != 0 || errno != EACCES) return 5;
  if (find(fd, &got, &want, 175) != 1 || delete_rec(fd, &got, 175) != 0) return 6;
  closef(fd);
  return 0;
}

// A catalog that may not be written (here: no write permission) is opened for reading: it can be
// browsed, says that it is read-only, and every write fails with the reason, changing nothing.
TEST(CatalogOpen, CatalogThatMayNotBeWrittenIsOpenedForReading) {
  TempDir dir;
  write_records("BASE.FBD", {make_rec("", "A"), make_rec("\\P", "B", "TXT")});
  std::filesystem::permissions("BASE.FBD", std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  std::string before = read_file("BASE.FBD");
  if (geteuid() != 0) {
    EXPECT_EQ(0, browse_read_only());
  } else { // root writes anywhere: the check runs as nobody
    std::filesystem::permissions(dir.path, std::filesystem::perms::all);
    pid_t pid = fork();
    if (pid == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? browse_read_only() : 99);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
  }
  EXPECT_EQ(before, read_file("BASE.FBD"));
  int fd = openf("BASE.FBD"); // the owner's, or root's, own open writes
  if (geteuid() == 0) {
    ASSERT_GE(fd, 0);
    EXPECT_EQ(0, catalog_read_only(fd));
    // While it is open for writing, the one who may only read is kept out, as a second writer is.
    pid_t pid = fork();
    if (pid == 0)
      _exit(setgid(65534) == 0 && setuid(65534) == 0 && openf("BASE.FBD") == -1 &&
                    std::string(openf_error()) == "in use"
                ? 0
                : 1);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  if (fd >= 0) closef(fd);
}

TEST(CatalogOpen, FailureGivesMinusOneAndTheReason) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("BASE.FBD"));
  struct {
    const char* name;
    const char* reason;
  } cases[] = {{"BASE.FBD", "Is a directory"},
               {"no-such-folder/BASE.FBD", "No such file or directory"}};
  for (const auto& c : cases) {
    EXPECT_EQ(-1, openf(c.name)) << c.name;
    EXPECT_STREQ(c.reason, openf_error()) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("no-such-folder")));
}

TEST_F(Catalog, InsertFillsTheLowestDeletedSlotElseAppends) {
  FILE_ZAP a = make_rec("", "A"), b = make_rec("", "B"), c = make_rec("", "C"),
           d = make_rec("", "D");
  FILE_ZAP dead = make_rec("", "OLD");
  dead.deleted = '*';
  struct {
    std::vector<FILE_ZAP> before;
    size_t slot;
  } cases[] = {
      {{a, b, dead, c}, 2},    // the third slot is deleted: it is reused
      {{dead, a, dead, c}, 0}, // the lowest of two
      {{a, b, c}, 3},          // none deleted: at the end
      {{}, 0},                 // an empty catalog
  };
  for (const auto& cs : cases) {
    write_records(base, cs.before);
    open_base();
    add(d);
    closef(fd);
    fd = -1;
    auto after = file_records(base);
    std::vector<FILE_ZAP> want = cs.before;
    if (cs.slot == want.size())
      want.push_back(d);
    else
      want[cs.slot] = d;
    ASSERT_EQ(want.size(), after.size());
    for (size_t k = 0; k < want.size(); k++) EXPECT_TRUE(same_bytes(want[k], after[k])) << k;
    EXPECT_EQ(want.size() * 175, read_file(base).size());
  }
}

TEST_F(Catalog, FindSkipsDeletedRecordsAndTakesTheFirstLiveMatch) {
  FILE_ZAP dead = make_rec("\\GAMES", "DOOM", "EXE", ATTR_FILE, "deleted");
  dead.deleted = '*';
  FILE_ZAP live = make_rec("\\GAMES", "DOOM", "EXE", ATTR_FILE, "first live");
  FILE_ZAP later = make_rec("\\GAMES", "DOOM", "EXE", ATTR_FILE, "second live");
  write_records(base, {make_rec("", "X"), dead, live, later});
  open_base();
  FILE_ZAP want = make_rec("\\GAMES", "DOOM", "EXE"), got;
  ASSERT_EQ(1, find(fd, &got, &want, 175));
  EXPECT_TRUE(same_bytes(live, got));
  // Positioned just after it: the next read is the record in slot 3.
  FILE_ZAP next;
  ASSERT_EQ(175, readf(fd, reinterpret_cast<char*>(&next), 175));
  EXPECT_TRUE(same_bytes(later, next));
}

TEST_F(Catalog, FindComparesPlaceNameAndExtensionOnly) {
  FILE_ZAP part = make_rec("", "GAMES", "", ATTR_PART);
  FILE_ZAP item = make_rec("", "GAMES", "", ATTR_FILE, "an item");
  write_records(base, {make_rec("\\GAMES", "..", "", ATTR_PART), part, item});
  open_base();
  struct {
    FILE_ZAP want;
    int found;
  } cases[] = {
      {make_rec("", "GAMES", "", ATTR_FILE), 1}, // the part, first in slot order
      {make_rec("", "GAMES", "EXE"), 0},         {make_rec("", "games"), 0}, // case matters
      {make_rec("\\GAMES", "GAMES"), 0},         {make_rec("\\GAMES", ".."), 1},
  };
  for (auto& c : cases) {
    FILE_ZAP got;
    EXPECT_EQ(c.found, find(fd, &got, &c.want, 175)) << field(c.want.name, 8);
    if (!c.found) continue;
    EXPECT_EQ(field(c.want.path, 79), field(got.path, 79));
    EXPECT_EQ(field(c.want.name, 8), field(got.name, 8));
  }
  FILE_ZAP got, want = make_rec("", "GAMES");
  ASSERT_EQ(1, find(fd, &got, &want, 175));
  EXPECT_EQ(ATTR_PART, got.attr);
}

TEST_F(Catalog, DeleteAfterFindMarksTheSlotAndTheNextInsertReusesIt) {
  write_records(base, {make_rec("", "A"), make_rec("", "B", "TXT", ATTR_FILE, "note of b"),
                       make_rec("", "C")});
  open_base();
  FILE_ZAP want = make_rec("", "B", "TXT"), got;
  ASSERT_EQ(1, find(fd, &got, &want, 175));
  FILE_ZAP held = got;
  ASSERT_EQ(1, delete_rec(fd, &got, 175));
  EXPECT_EQ('*', got.deleted);
  auto recs = file_records(base);
  held.deleted = '*';
  EXPECT_TRUE(same_bytes(held, recs[1])); // the other bytes as the caller held them
  EXPECT_EQ(0, find(fd, &got, &want, 175));

  add(make_rec("", "D"));
  recs = file_records(base);
  ASSERT_EQ(3u, recs.size());
  EXPECT_TRUE(same_bytes(make_rec("", "D"), recs[1]));
}

TEST_F(Catalog, ChangeAfterFindRewritesThatSlot) {
  write_records(base, {make_rec("", "A"), make_rec("", "B"), make_rec("", "C")});
  open_base();
  FILE_ZAP want = make_rec("", "C"), got;
  ASSERT_EQ(1, find(fd, &got, &want, 175));
  put_field(got.info, 60, "a new note");
  ASSERT_EQ(1, change(fd, &got, 175));
  auto recs = file_records(base);
  ASSERT_EQ(3u, recs.size());
  EXPECT_EQ("a new note", field(recs[2].info, 60));
  EXPECT_TRUE(same_bytes(make_rec("", "B"), recs[1]));
}

TEST(CatalogRecord, ClearBuffGivesBlanksAndZeroNumbers) {
  FILE_ZAP r;
  std::memset(&r, 0x77, sizeof r);
  clear_buff(&r, 175);
  auto* p = reinterpret_cast<unsigned char*>(&r);
  for (size_t i = 0; i < 175; i++) {
    bool number = (i >= 93 && i < 101) || i == 113 || i == 114;
    EXPECT_EQ(number ? 0 : 0x20, p[i]) << i;
  }
}

TEST_F(Catalog, TornTailIsNoRecordAndTheNextAppendWritesAtTheBoundary) {
  FILE_ZAP a = make_rec("", "A"), b = make_rec("", "B"), c = make_rec("", "C");
  write_records(base, {a, b}, std::string(100, '\x55')); // a crash during an append
  open_base();
  FILE_ZAP r;
  int n = 0;
  gotop(fd);
  while (readf(fd, reinterpret_cast<char*>(&r), 175) == 175) n++;
  EXPECT_EQ(2, n);
  CAT_SCAN s;
  scan_open(&s, fd);
  n = 0;
  while (scan_next(&s, &r)) n++;
  scan_close(&s);
  EXPECT_EQ(2, n);

  add(c);
  EXPECT_EQ(3u * 175, read_file(base).size());
  auto recs = file_records(base);
  ASSERT_EQ(3u, recs.size());
  EXPECT_TRUE(same_bytes(c, recs[2]));
  reopen();
  FILE_ZAP got, want = make_rec("", "C");
  EXPECT_EQ(1, find(fd, &got, &want, 175));
}

TEST_F(Catalog, FailedWriteIsReportedAndLeavesNoMisalignedRecord) {
  struct {
    rlim_t limit;
    size_t size_after_failure;
  } cases[] = {{350, 350}, {400, 350}}; // refused whole; cut after 50 bytes, then cut off
  for (const auto& c : cases) {
    write_records(base, {make_rec("", "A"), make_rec("", "B")});
    open_base();
    FILE_ZAP n = make_rec("", "NEW"), got;
    {
      FileSizeLimit limit(c.limit);
      FILE_ZAP scratch;
      errno = 0;
      EXPECT_EQ(0, insert(fd, &scratch, &n, 175));
      EXPECT_EQ(EFBIG, errno); // the system's reason, also for the write cut short
    }
    EXPECT_EQ(c.size_after_failure, read_file(base).size());
    EXPECT_EQ(0, find(fd, &got, &n, 175)); // the index does not claim what the file lacks
    add(n);
    EXPECT_EQ(3u * 175, read_file(base).size());
    auto recs = file_records(base);
    ASSERT_EQ(3u, recs.size());
    EXPECT_TRUE(same_bytes(n, recs[2]));
    EXPECT_TRUE(same_bytes(make_rec("", "B"), recs[1]));
    closef(fd);
    fd = -1;
  }
}

// A run of records stored at once goes where inserts one by one would put them: the deleted
// slot first, the rest appended; a write cut short keeps the records that landed whole, the
// file ending with the last of them, and the index holds just those.
TEST_F(Catalog, RecordsStoredAtOnceGoWhereInsertsWouldAndACutWriteKeepsWholeOnes) {
  write_records(base, {make_rec("", "A"), make_rec("", "B")});
  open_base();
  FILE_ZAP got, a = make_rec("", "A");
  ASSERT_EQ(1, find(fd, &got, &a, 175));
  ASSERT_EQ(1, delete_rec(fd, &got, 175));
  std::vector<FILE_ZAP> run = {make_rec("", "R1"), make_rec("", "R2"), make_rec("", "R3")};
  EXPECT_EQ(3, insert_records(fd, run.data(), 3));
  auto recs = file_records(base);
  ASSERT_EQ(4u, recs.size());
  EXPECT_TRUE(same_bytes(run[0], recs[0])); // the deleted slot
  EXPECT_TRUE(same_bytes(run[1], recs[2]));
  EXPECT_TRUE(same_bytes(run[2], recs[3]));

  std::vector<FILE_ZAP> more = {make_rec("", "M1"), make_rec("", "M2"), make_rec("", "M3")};
  {
    FileSizeLimit limit(5 * 175 + 100); // room for one record and part of the next
    errno = 0;
    EXPECT_EQ(1, insert_records(fd, more.data(), 3));
    EXPECT_EQ(EFBIG, errno);
  }
  EXPECT_EQ(5u * 175, read_file(base).size());
  EXPECT_EQ(1, find(fd, &got, &more[0], 175));
  EXPECT_EQ(0, find(fd, &got, &more[1], 175));
  add(more[1]);
  recs = file_records(base);
  ASSERT_EQ(6u, recs.size());
  EXPECT_TRUE(same_bytes(more[1], recs[5]));
}

// A part and its ".." marked together, with records between them (within a page of the file,
// and across pages): both deleted and the others byte for byte as they were; a file-size limit
// that falls between the two refuses it whole, neither marked and the index still finding both;
// one of the two alone is marked.
TEST_F(Catalog, PartAndItsBackLinkAreDeletedTogetherOrNotAtAll) {
  for (int between : {2, 30}) {
    FILE_ZAP part = make_rec("\\A", "P", "", ATTR_PART),
             back = make_rec("\\A\\P", "..", "", ATTR_PART);
    std::vector<FILE_ZAP> recs = {make_rec("", "A", "", ATTR_PART), back};
    for (int k = 0; k < between; k++) recs.push_back(make_rec("\\A", "X" + std::to_string(k)));
    recs.push_back(part);
    recs.push_back(make_rec("\\A", "Z"));
    size_t part_slot = recs.size() - 2;
    write_records(base, recs);
    open_base();
    FILE_ZAP got;
    {
      FileSizeLimit limit(3 * 175); // above the ".."'s slot, below the part's
      errno = 0;
      EXPECT_EQ(0, delete_pair(fd, &part, &back));
      EXPECT_EQ(EFBIG, errno);
    }
    auto now = file_records(base);
    ASSERT_EQ(recs.size(), now.size());
    for (size_t k = 0; k < recs.size(); k++) EXPECT_TRUE(same_bytes(recs[k], now[k])) << k;
    EXPECT_EQ(1, find(fd, &got, &part, 175));
    EXPECT_EQ(1, find(fd, &got, &back, 175));

    EXPECT_EQ(1, delete_pair(fd, &part, &back));
    now = file_records(base);
    ASSERT_EQ(recs.size(), now.size());
    for (size_t k = 0; k < recs.size(); k++) {
      FILE_ZAP want = recs[k];
      if (k == 1 || k == part_slot) want.deleted = '*';
      EXPECT_TRUE(same_bytes(want, now[k])) << between << " between, record " << k;
    }
    EXPECT_EQ(0, find(fd, &got, &part, 175));
    EXPECT_EQ(0, find(fd, &got, &back, 175));
    EXPECT_EQ(1, delete_pair(fd, &part, &back)); // neither there: nothing to do

    FILE_ZAP x = make_rec("\\A", "X0"), w = make_rec("\\A", "W");
    EXPECT_EQ(1, delete_pair(fd, &w, &x));
    EXPECT_EQ(0, find(fd, &got, &x, 175));
    EXPECT_EQ('*', file_records(base)[2].deleted);
    closef(fd);
    fd = -1;
  }
}

TEST_F(Catalog, WritesOnAReadOnlyHandleOrWithoutARecordBeforeFail) {
  write_records(base, {make_rec("", "A")});
  std::string before = read_file(base);
  int ro = openf_read("BASE.FBD");
  ASSERT_GE(ro, 0) << openf_error();
  FILE_ZAP r, scratch, n = make_rec("", "B");
  EXPECT_EQ(175, readf(ro, reinterpret_cast<char*>(&r), 175));
  EXPECT_EQ(0, change(ro, &r, 175));
  EXPECT_EQ(0, insert(ro, &scratch, &n, 175));
  closef(ro);
  open_base();
  EXPECT_EQ(0, delete_rec(fd, &r, 175)); // at the first record there is none before
  EXPECT_EQ(before, read_file(base));
}

TEST_F(Catalog, SecondOpenerIsRefusedWhileTheCatalogIsOpen) {
  write_records(base, {make_rec("", "A")});
  open_base();
  std::string before = read_file(base);
  EXPECT_EQ(-1, openf("BASE.FBD"));
  EXPECT_STREQ("in use", openf_error());

  pid_t pid = fork();
  if (pid == 0) {
    int other = openf("BASE.FBD");
    _exit(other == -1 && std::string(openf_error()) == "in use" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process opened it";
  EXPECT_EQ(before, read_file(base));

  closef(fd);
  fd = -1;
  pid = fork();
  if (pid == 0) _exit(openf("BASE.FBD") >= 0 ? 0 : 1);
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "closef kept the lock";
}

// Every record is written with one positioned write, so a reader beside the writer sees whole
// records; it is told that a writer holds the catalog. A reader's shared lock keeps a writer
// out, as before.
TEST_F(Catalog, ReaderOpensBesideAWriterAndIsToldSo) {
  write_records(base, {make_rec("", "A"), make_rec("", "B")});
  for (int flags : {0, OPEN_SCAN_ONLY}) {
    SCOPED_TRACE(flags ? "scan only" : "with the index");
    int alone = openf_read("BASE.FBD", flags);
    ASSERT_GE(alone, 0) << openf_error();
    EXPECT_EQ(0, openf_read_busy());
    EXPECT_EQ(-1, openf("BASE.FBD"));
    closef(alone);

    open_base();
    int beside = openf_read("BASE.FBD", flags);
    ASSERT_GE(beside, 0) << openf_error();
    EXPECT_EQ(1, openf_read_busy());
    FILE_ZAP r, scratch, c = make_rec("", "C");
    add(c); // the writer appends while the reader is open
    CAT_SCAN s;
    scan_open(&s, beside);
    std::vector<std::string> names;
    while (scan_next(&s, &r)) names.push_back(field(r.name, 8));
    scan_close(&s);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), names); // as it stood when opened
    EXPECT_EQ(0, insert(beside, &scratch, &c, 175));        // a reader never writes
    FILE_ZAP want = make_rec("", "B");
    EXPECT_EQ(flags ? 0 : 1, find(beside, &r, &want, 175)); // no index: find finds nothing
    closef(beside);
    closef(fd);
    fd = -1;
    write_records(base, {make_rec("", "A"), make_rec("", "B")});
  }
}

// A new catalog gets 0666 less the umask, as any file a program makes; an existing one keeps
// its mode.
TEST(CatalogOpen, NewCatalogTakesTheUmask) {
  for (mode_t mask : {077, 022, 0}) {
    TempDir dir;
    mode_t old = umask(mask);
    int fd = openf("BASE.FBD");
    umask(old);
    ASSERT_GE(fd, 0) << openf_error();
    closef(fd);
    struct stat st;
    ASSERT_EQ(0, stat("BASE.FBD", &st));
    EXPECT_EQ(0666 & ~mask, st.st_mode & 07777) << std::oct << mask;
  }
}

TEST_F(Catalog, PathsSharingMoreThan64CharactersStayApart) {
  std::string prefix = "\\" + std::string(64, 'P'); // 65 characters in common
  struct {
    std::string a, b;
  } cases[] = {
      {prefix + "\\ONE", prefix + "\\TWO"},
      {prefix + "\\ONE", prefix},
      {std::string(78, 'Q') + "1", std::string(78, 'Q') + "2"}, // full 79, the last differs
  };
  for (const auto& c : cases) {
    write_records(base, {});
    open_base();
    add(make_rec(c.a, "FILE", "TXT", ATTR_FILE, "in a"));
    FILE_ZAP want = make_rec(c.b, "FILE", "TXT"), got;
    ASSERT_EQ(0, find(fd, &got, &want, 175)) << c.b;
    add(make_rec(c.b, "FILE", "TXT", ATTR_FILE, "in b"));
    auto recs = file_records(base);
    ASSERT_EQ(2u, recs.size());
    EXPECT_EQ("in a", field(recs[0].info, 60));
    EXPECT_EQ("in b", field(recs[1].info, 60));
    ASSERT_EQ(1, find(fd, &got, &want, 175));
    EXPECT_EQ("in b", field(got.info, 60));
    closef(fd);
    fd = -1;
  }
}

TEST_F(Catalog, FlushReportsSuccess) {
  open_base();
  add(make_rec("", "A"));
  EXPECT_EQ(1, flushf(fd));
  EXPECT_EQ(0, flushf(-1));
}

} // namespace
