// The index's list of each part against a full scan of the file's bytes: after every operation
// of a random run (inserts, notes changed, records moved between parts, deletions, parts made
// and removed, a torn tail, an append cut short, reopening), the scan of every part delivers
// exactly the live records whose path is the part's, in file order, and counts a part's items
// as a scan of the whole file would.
#include "catalog/item_store.h"
#include "catalog_fixture.h"

#include <random>

namespace {

// Paths that tell apart what a careless list would mix: the root, nested parts, two long paths
// that differ only in their 79th and last character, a path that is the other one's start, and
// one with a NUL inside.
const std::vector<std::string> paths = {
    "",
    "\\A",
    "\\A\\B",
    "\\B",
    std::string(78, 'Q') + "1",
    std::string(78, 'Q') + "2",
    std::string(78, 'Q'),
    std::string("\\N\0", 3),
    "\\N",
};

std::string text_of(const char* f, int n) {
  std::string s(f, static_cast<size_t>(n));
  return s.substr(0, s.find(' '));
}

struct PartLists : CatalogTest {
  std::mt19937 rng{31};
  int serial = 0;

  FILE_ZAP random_rec() {
    const std::string& p = paths[rng() % paths.size()];
    return make_rec(p, "F" + std::to_string(rng() % 40), rng() % 2 ? "TXT" : "", ATTR_FILE,
                    "serial " + std::to_string(++serial));
  }
  // A live record picked at random from the file, found through find (so positioned after it).
  bool pick_live(FILE_ZAP* got) {
    auto recs = file_records(base);
    std::vector<size_t> live;
    for (size_t k = 0; k < recs.size(); k++)
      if (recs[k].deleted != '*') live.push_back(k);
    if (live.empty()) return false;
    FILE_ZAP want = recs[live[rng() % live.size()]];
    return find(fd, got, &want, 175) == 1;
  }
  void expect_lists_match(const std::string& after);
  void step(int op);
};

void PartLists::expect_lists_match(const std::string& after) {
  auto recs = file_records(base);
  for (const std::string& p : paths) {
    std::vector<long> want;
    for (size_t k = 0; k < recs.size(); k++)
      if (recs[k].deleted != '*' && text_of(recs[k].path, 79) == p.substr(0, p.find(' ')))
        want.push_back(static_cast<long>(k));
    PART_READ got = read_part(fd, p);
    for (size_t i = 0; i < got.slots.size(); i++)
      ASSERT_TRUE(same_bytes(recs[static_cast<size_t>(got.slots[i])], got.recs[i])) << after;
    ASSERT_EQ(want, got.slots) << "part " << p << " after " << after;
    size_t cut = p.rfind('\\');
    if (p.empty() || cut == std::string::npos || p.size() > 60) continue;
    long items = 0;
    for (long k : want) items += field(recs[static_cast<size_t>(k)].name, 8) != "..";
    FILE_ZAP part = make_rec(p.substr(0, cut), p.substr(cut + 1), "", ATTR_PART), r2;
    EXPECT_EQ(items, scan_files(fd, &r2, &part, 175)) << "part " << p << " after " << after;
  }
}

void PartLists::step(int op) {
  FILE_ZAP got, scratch;
  switch (op) {
  case 0: { // insert
    FILE_ZAP n = random_rec();
    ASSERT_EQ(1, insert(fd, &scratch, &n, 175));
    break;
  }
  case 1: // a new note: the record stays in its part
    if (pick_live(&got)) {
      put_field(got.info, 60, "note " + std::to_string(++serial));
      ASSERT_EQ(1, change(fd, &got, 175));
    }
    break;
  case 2: // moved to another part
    if (pick_live(&got)) {
      put_field(got.path, 79, paths[rng() % paths.size()]);
      ASSERT_EQ(1, change(fd, &got, 175));
    }
    break;
  case 3:
    if (pick_live(&got)) {
      ASSERT_EQ(1, delete_rec(fd, &got, 175));
    }
    break;
  case 4: { // a part made: its record and its ".."
    FILE_ZAP part = make_rec("\\A", "B", "", ATTR_PART),
             back = make_rec("\\A\\B", "..", "", ATTR_PART);
    ASSERT_EQ(1, insert(fd, &scratch, &part, 175));
    ASSERT_EQ(1, insert(fd, &scratch, &back, 175));
    break;
  }
  case 5: { // and removed again, when it is there
    FILE_ZAP part = make_rec("\\A", "B"), back = make_rec("\\A\\B", "..");
    if (find(fd, &got, &part, 175)) {
      ASSERT_EQ(1, delete_rec(fd, &got, 175));
    }
    if (find(fd, &got, &back, 175)) {
      ASSERT_EQ(1, delete_rec(fd, &got, 175));
    }
    break;
  }
  case 6: { // a crash during an append left a torn tail
    closef(fd);
    fd = -1;
    std::ofstream(base, std::ios::binary | std::ios::app) << std::string(1 + rng() % 174, 'x');
    open_base();
    break;
  }
  case 7: { // an append cut short by a full disk, when there is no deleted slot to reuse
    auto recs = file_records(base);
    bool reuse = false;
    for (const auto& r : recs) reuse |= r.deleted == '*';
    auto size = static_cast<rlim_t>(read_file(base).size());
    FILE_ZAP n = random_rec();
    FileSizeLimit limit((size / 175 + 1) * 175 - 100);
    EXPECT_EQ(reuse ? 1 : 0, insert(fd, &scratch, &n, 175));
    break;
  }
  default: reopen();
  }
}

TEST_F(PartLists, EveryPartListsWhatAFullScanFindsThroughARandomRun) {
  open_base();
  const char* names[] = {"insert",    "new note",         "move",
                         "delete",    "make part",        "remove part",
                         "torn tail", "append cut short", "reopen"};
  for (int k = 0; k < 30; k++) step(0);
  for (int op = 0; op < 600; op++) {
    int what = static_cast<int>(rng() % 100);
    int kind = what < 30   ? 0
               : what < 40 ? 1
               : what < 55 ? 2
               : what < 75 ? 3
               : what < 82 ? 4
               : what < 89 ? 5
               : what < 92 ? 6
               : what < 95 ? 7
                           : 8;
    step(kind);
    if (HasFatalFailure()) return;
    expect_lists_match(std::string(names[kind]) + " (op " + std::to_string(op) + ")");
    if (HasFatalFailure()) return;
  }
}

} // namespace
