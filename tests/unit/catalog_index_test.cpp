// The index must answer exactly as a scan of the file from its first record would: a long
// random run of inserts, deletions, renames (which make duplicates) and reopenings, each answer
// checked against the sequential rule applied to the file's bytes.
#include "catalog/catalog_index.h"
#include "catalog_fixture.h"

#include <algorithm>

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

struct CatalogIndex : CatalogTest {
  void random_run(const Keys& keys, int ops, unsigned seed);
};

TEST_F(CatalogIndex, AnswersAsTheSequentialScanWouldThroughARandomRun) {
  random_run(Keys{}, 1500, 2024);
}

// Many more keys than table places at first: the table grows, and runs of entries wrap round
// its end, where taking one out must shift the others back correctly.
TEST_F(CatalogIndex, AnswersAsTheSequentialScanWouldWithManyKeys) {
  Keys keys;
  keys.names.clear();
  for (int k = 0; k < 60; k++) keys.names.push_back("N" + std::to_string(k));
  random_run(keys, 2500, 77);
}

void CatalogIndex::random_run(const Keys& keys, int ops, unsigned seed) {
  std::mt19937 rng(seed);
  open_base();
  int serial = 0;
  for (int op = 0; op < ops; op++) {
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

namespace {

// Names whose hash puts them at a given place of the smallest table (64 places, the place being
// the hash scaled to the table), to build a run of entries that wraps round the table's end.
FILE_ZAP record_at_place(uint32_t place, int* counter) {
  for (;; (*counter)++) {
    FILE_ZAP r = make_rec("\\WRAP", "W" + std::to_string(*counter));
    if ((uint64_t{key_hash(&r)} * 64 >> 32) == place) {
      (*counter)++;
      return r;
    }
  }
}

TEST(CatalogIndexTable, TakingOutAnEntryKeepsTheRunThatWrapsRoundTheEnd) {
  int counter = 0;
  FILE_ZAP last1 = record_at_place(63, &counter), last2 = record_at_place(63, &counter);
  FILE_ZAP first1 = record_at_place(0, &counter), first2 = record_at_place(0, &counter);
  CAT_INDEX idx;
  idx_reserve(&idx, 0);
  idx_build_table(&idx);
  ASSERT_EQ(64u, idx.table.size());
  const FILE_ZAP* order[] = {&last1, &first1, &last2, &first2};
  for (uint32_t slot = 0; slot < 4; slot++) idx_set(&idx, slot, order[slot]);
  FILE_ZAP gone = last1;
  gone.deleted = '*';
  idx_set(&idx, 0, &gone); // the entry at the table's last place goes
  std::vector<uint32_t> found;
  for (uint32_t slot = 1; slot < 4; slot++) {
    idx_candidates(&idx, key_hash(order[slot]), &found);
    EXPECT_NE(found.end(), std::find(found.begin(), found.end(), slot)) << slot;
  }
  idx_candidates(&idx, key_hash(&last1), &found);
  EXPECT_EQ(found.end(), std::find(found.begin(), found.end(), 0u));
  EXPECT_EQ(0, idx_lowest_free(&idx));
}

} // namespace
