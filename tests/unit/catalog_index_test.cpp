// The index must answer exactly as a scan of the file from its first record would: a long
// random run of inserts, deletions, renames (which make duplicates) and reopenings, each answer
// checked against the sequential rule applied to the file's bytes.
#include "catalog_fixture.h"

#include <random>

namespace {

std::string upto_blank(const char* f, int n) {
  std::string s(f, static_cast<size_t>(n));
  return s.substr(0, s.find(' '));
}

bool same_key(const FILE_ZAP& a, const FILE_ZAP& b) {
  return upto_blank(a.path, 79) == upto_blank(b.path, 79) &&
         upto_blank(a.name, 8) == upto_blank(b.name, 8) &&
         upto_blank(a.ext, 3) == upto_blank(b.ext, 3);
}

long seq_find(const std::vector<FILE_ZAP>& recs, const FILE_ZAP& want) {
  for (size_t k = 0; k < recs.size(); k++)
    if (recs[k].deleted != '*' && same_key(recs[k], want)) return static_cast<long>(k);
  return -1;
}

size_t seq_insert_slot(const std::vector<FILE_ZAP>& recs) {
  for (size_t k = 0; k < recs.size(); k++)
    if (recs[k].deleted == '*') return k;
  return recs.size();
}

struct Keys {
  std::vector<std::string> paths{"", "\\A", "\\A\\B", "\\" + std::string(70, 'L') + "X",
                                 "\\" + std::string(70, 'L') + "Y"};
  std::vector<std::string> names{"X", "Y", "Z", "LONGNAME"};
  std::vector<std::string> exts{"", "TXT"};
  FILE_ZAP pick(std::mt19937& rng, int serial) const {
    return make_rec(paths[rng() % paths.size()], names[rng() % names.size()],
                    exts[rng() % exts.size()], ATTR_FILE, "serial " + std::to_string(serial));
  }
};

using CatalogIndex = CatalogTest;

TEST_F(CatalogIndex, AnswersAsTheSequentialScanWouldThroughARandomRun) {
  std::mt19937 rng(2024);
  Keys keys;
  open_base();
  int serial = 0;
  for (int op = 0; op < 1500; op++) {
    auto before = file_records(base);
    FILE_ZAP want = keys.pick(rng, 0), got;
    unsigned what = rng() % 100;
    if (what < 45) {
      FILE_ZAP n = keys.pick(rng, ++serial), scratch;
      size_t slot = seq_insert_slot(before);
      ASSERT_EQ(1, insert(fd, &scratch, &n, 175));
      auto after = file_records(base);
      ASSERT_LT(slot, after.size());
      ASSERT_TRUE(same_bytes(n, after[slot])) << "op " << op << " slot " << slot;
      continue;
    }
    if (what < 95) {
      long slot = seq_find(before, want);
      ASSERT_EQ(slot >= 0, find(fd, &got, &want, 175) == 1) << "op " << op;
      if (slot < 0) continue;
      ASSERT_TRUE(same_bytes(before[static_cast<size_t>(slot)], got)) << "op " << op;
      if (what < 70) {
        ASSERT_EQ(1, delete_rec(fd, &got, 175));
      } else if (what < 85) { // a rename, which may make two live records of one key
        FILE_ZAP renamed = keys.pick(rng, ++serial);
        ASSERT_EQ(1, change(fd, &renamed, 175));
      }
      auto after = file_records(base);
      if (what < 70) {
        EXPECT_EQ('*', after[static_cast<size_t>(slot)].deleted);
      }
      continue;
    }
    reopen();
  }
  // Every key at the end, after one more reopening as well.
  for (int pass = 0; pass < 2; pass++) {
    auto recs = file_records(base);
    for (const auto& p : keys.paths)
      for (const auto& n : keys.names)
        for (const auto& e : keys.exts) {
          FILE_ZAP want = make_rec(p, n, e), got;
          long slot = seq_find(recs, want);
          ASSERT_EQ(slot >= 0, find(fd, &got, &want, 175) == 1);
          if (slot >= 0) {
            EXPECT_TRUE(same_bytes(recs[static_cast<size_t>(slot)], got));
          }
        }
    reopen();
  }
}

} // namespace
