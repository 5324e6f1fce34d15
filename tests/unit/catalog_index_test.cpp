// The index must answer exactly as a scan of the file from its first record would: a long
// random run of inserts, deletions, renames (which make duplicates) and reopenings, each answer
// checked against the sequential rule applied to the file's bytes. Below it, the index's parts:
// the slot sets against a plain set, the hash table's deletion across its end, and the work a
// catalog whose records share one key costs, counted rather than timed.
#include "base/work_counts.h"
#include "catalog/catalog_index.h"
#include "catalog_fixture.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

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

// A text ends at its first blank, whatever follows it in the field: the index keeps a record by
// its texts so cut, and finds and lists it under any field that holds the same texts.
TEST_F(CatalogIndex, TextsAreTheirBytesUpToTheirFirstBlank) {
  FILE_ZAP stored = make_rec("\\P", "AB", "T", ATTR_FILE, "stored");
  std::memcpy(stored.name + 3, "XY", 2);  // "AB XY": the name is AB
  std::memcpy(stored.path + 3, "\\Q", 2); // "\P \Q": the path is \P
  FILE_ZAP nul_name = make_rec("\\P", std::string("AB\0", 3), "T", ATTR_FILE, "NUL in name");
  write_records(base, {nul_name, stored});
  open_base();
  struct {
    std::string path, name, ext;
    long found; // the slot found, -1 for none
  } cases[] = {
      {"\\P", "AB", "T", 1},
      {"\\P ZZ", "AB ZZZ", "T Q", 1},
      {"\\P", std::string("AB\0", 3), "T", 0}, // a NUL is a character, not an end
      {"\\P", "AB", "TX", -1},
      {"\\PQ", "AB", "T", -1},
  };
  for (const auto& c : cases) {
    FILE_ZAP want = make_rec(c.path, c.name, c.ext), got;
    ASSERT_EQ(c.found >= 0, find(fd, &got, &want, 175) == 1) << c.path << "|" << c.name;
    if (c.found >= 0) {
      EXPECT_EQ(c.found == 1 ? "stored" : "NUL in name", field(got.info, 60));
    }
  }
  EXPECT_EQ(2u, read_part(fd, "\\P JUNK").slots.size());
}

// Sets of slots in every shape their words take (lone slots, runs, runs split and joined),
// against a plain ordered set, with the scans from a slot up to a limit.
TEST(SlotSet, HoldsWhatAPlainSetHoldsThroughRandomChanges) {
  std::mt19937 rng(5);
  for (uint32_t span : {6u, 40u, 400u}) {
    SLOT_SET s{};
    std::set<uint32_t> want;
    for (int op = 0; op < 4000; op++) {
      uint32_t slot = rng() % span, count = 1 + rng() % 5;
      auto held = want.lower_bound(slot);
      if (rng() % 5 == 0 && (held == want.end() || *held >= slot + count)) {
        set_add_run(&s, slot, count); // a run none of whose slots is held
        for (uint32_t k = 0; k < count; k++) want.insert(slot + k);
      } else if (rng() % 3 == 0) {
        ASSERT_EQ(static_cast<int>(want.erase(slot)), set_remove(&s, slot)) << op;
      } else {
        ASSERT_EQ(want.insert(slot).second ? 1 : 0, set_add(&s, slot)) << op;
      }
      ASSERT_EQ(want.size(), s.count);
      uint32_t from = rng() % span, limit = from + rng() % span;
      uint32_t got[32];
      int n = set_collect(&s, from, limit, got, 32);
      std::vector<uint32_t> ref;
      for (auto it = want.lower_bound(from); it != want.end() && *it < limit && ref.size() < 32;
           ++it)
        ref.push_back(*it);
      ASSERT_EQ(ref, std::vector<uint32_t>(got, got + n)) << "op " << op;
      ASSERT_EQ(want.count(from) == 1, set_has(&s, from) == 1);
      auto first = want.lower_bound(from);
      ASSERT_EQ(first == want.end() ? -1L : static_cast<long>(*first), set_from(&s, from));
    }
    set_fit(&s);
    EXPECT_EQ(want.size(), s.count);
    set_release(&s);
  }
}

TEST(SlotSet, APartWrittenInOneGoIsOneRun) {
  SLOT_SET s{};
  for (uint32_t slot = 100; slot < 100000; slot++) set_add(&s, slot);
  EXPECT_EQ(2u, s.n); // its first slot and its length
  EXPECT_EQ(99900u, s.count);
  set_remove(&s, 5000);
  EXPECT_EQ(4u, s.n);
  set_add(&s, 5000);
  EXPECT_EQ(2u, s.n);
  set_release(&s);
}

// Hashes whose home is a given place of the smallest table (64 places), to build a run of
// entries that wraps round the table's end.
uint32_t hash_at_place(uint32_t place, uint32_t* counter) {
  for (;; (*counter)++)
    if ((uint64_t{*counter} * 64 >> 32) == place) return (*counter)++;
}

TEST(HashTable, TakingOutAnEntryKeepsTheRunThatWrapsRoundTheEnd) {
  uint32_t counter = 0xFC000000u;
  uint32_t last1 = hash_at_place(63, &counter), last2 = hash_at_place(63, &counter);
  counter = 0;
  uint32_t first1 = hash_at_place(0, &counter), first2 = hash_at_place(0, &counter);
  HASH_TABLE t{};
  ASSERT_EQ(1, ht_reserve(&t, 0));
  ASSERT_EQ(64u, t.size);
  uint32_t order[] = {last1, first1, last2, first2};
  for (uint32_t ref = 0; ref < 4; ref++) ASSERT_EQ(1, ht_put(&t, order[ref], ref));
  ht_erase(&t, last1); // the entry at the table's last place goes
  for (uint32_t ref = 1; ref < 4; ref++) EXPECT_EQ(ref, ht_get(&t, order[ref])) << ref;
  EXPECT_EQ(-1, ht_get(&t, last1));
  EXPECT_EQ(3u, t.used);
  ht_release(&t);
}

// The bulk load puts each hash's first entry in place and hands back the later ones, also when
// many hashes crowd one region of the table and when the last region's run wraps round.
TEST(HashTable, BulkLoadKeepsTheFirstOfEachHash) {
  std::mt19937 rng(9);
  for (int crowd : {0, 1, 2}) {
    HASH_TABLE t{};
    ASSERT_EQ(1, ht_load_begin(&t, 20000));
    std::vector<uint32_t> hashes;
    for (uint32_t ref = 0; ref < 20000; ref++) {
      uint32_t h = crowd == 0   ? rng()
                   : crowd == 1 ? 0x40000000u + rng() % 3000  // one region, and the next ones
                                : 0xFFFFF000u + rng() % 4096; // the end, wrapping round
      if (ref % 7 == 3 && !hashes.empty()) h = hashes[rng() % hashes.size()]; // a later one
      if (ref % 11 < 4 && !hashes.empty()) h = hashes.back();                 // one after the other
      hashes.push_back(h);
      ht_stage(&t, h, ref);
    }
    std::vector<HT_RUN> later;
    ht_load_end(&t, &later);
    std::map<uint32_t, uint32_t> want, want_later; // hash -> first ref; later ref -> hash
    for (uint32_t ref = 0; ref < hashes.size(); ref++)
      if (!want.emplace(hashes[ref], ref).second) want_later[ref] = hashes[ref];
    EXPECT_EQ(want.size(), t.used) << crowd;
    for (const auto& [h, ref] : want) ASSERT_EQ(ref, ht_get(&t, h)) << crowd;
    std::map<uint32_t, uint32_t> got_later;
    for (const HT_RUN& run : later)
      for (uint32_t k = 0; k < run.count; k++)
        EXPECT_TRUE(got_later.emplace(run.ref + k, run.hash).second) << "twice: " << run.ref + k;
    EXPECT_EQ(want_later, got_later) << crowd;
    ht_release(&t);
  }
}

// Catalogs whose records share one key, built in memory as openf builds them, then asked for
// the key and changed: the work (places probed, set elements searched, words moved) must grow
// with the records, not with their square, which a cluster of equal keys walked by every new
// record would give.
struct SHAPE {
  const char* name;
  FILE_ZAP (*record)(uint32_t k);
};

FILE_ZAP one_key(uint32_t k) {
  FILE_ZAP r = make_rec("\\SAME", "FILE", "DAT");
  r.size = static_cast<int32_t>(k);
  return r;
}

FILE_ZAP all_zeros(uint32_t) {
  FILE_ZAP r;
  std::memset(&r, 0, sizeof r);
  return r;
}

FILE_ZAP one_key_half_deleted(uint32_t k) {
  FILE_ZAP r = one_key(k);
  if (k % 2) r.deleted = '*';
  return r;
}

uint64_t work_for(const SHAPE& shape, uint32_t n) {
  std::vector<FILE_ZAP> recs, stored;
  for (uint32_t k = 0; k < n; k++) recs.push_back(shape.record(k));
  stored = recs;
  for (FILE_ZAP& r : stored) scramble(reinterpret_cast<unsigned char*>(&r), 175);
  uint32_t first_live = recs[0].deleted == '*' ? 1 : 0;
  CAT_INDEX idx;
  uint64_t before = counted_work().index_steps;
  EXPECT_EQ(1, idx_reserve(&idx, n));
  idx_push_stored(&idx, reinterpret_cast<const unsigned char*>(stored.data()), static_cast<int>(n));
  idx_finish(&idx);
  uint32_t key = key_hash(&recs[0]);
  for (uint32_t k = 0; k < n; k++) EXPECT_EQ(first_live, idx_key_from(&idx, key, 0));
  // The first live one goes, then comes back: the next live one answers meanwhile.
  FILE_ZAP gone = recs[first_live];
  gone.deleted = '*';
  idx_set(&idx, first_live, &recs[first_live], &gone);
  uint32_t next = first_live + (shape.record == one_key_half_deleted ? 2 : 1);
  EXPECT_EQ(next, idx_key_from(&idx, key, 0)) << shape.name;
  idx_set(&idx, first_live, nullptr, &recs[first_live]);
  EXPECT_EQ(first_live, idx_key_from(&idx, key, 0)) << shape.name;
  // A record of another key appended, and one of the shared key appended.
  FILE_ZAP other = make_rec("\\ELSE", "OTHER");
  idx_set(&idx, n, nullptr, &other);
  idx_set(&idx, n + 1, nullptr, &recs[0]);
  EXPECT_EQ(n, idx_key_from(&idx, key_hash(&other), 0));
  EXPECT_EQ(n + 1, idx_key_from(&idx, key, n));
  return counted_work().index_steps - before;
}

TEST(CatalogIndexWork, RecordsSharingOneKeyCostWorkInProportion) {
  if (!work_counted) GTEST_SKIP() << "built without TAVORN_COUNT_WORK";
  const SHAPE shapes[] = {{"one key", one_key},
                          {"all zeros", all_zeros},
                          {"one key, half deleted", one_key_half_deleted}};
  for (const SHAPE& s : shapes) {
    uint64_t small = work_for(s, 2000), large = work_for(s, 8000);
    EXPECT_LT(large, 5 * small) << s.name << ": " << small << " then " << large;
    EXPECT_LT(large, 12u * 8000) << s.name;
  }
}

} // namespace
