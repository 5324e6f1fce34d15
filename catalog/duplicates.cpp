// The duplicates' pass, read in runs by several threads at once. Each file becomes a small entry
// (its key's hash, slot, name, size, date, time and kind, and its part and diskette as numbers
// in its run's tables, which change only between runs of records), put in one of 32 buckets by
// its hash; each bucket is then grouped on its own (its hashes counted, only those met twice
// sorted), and the entries of one key that lie on two or more diskettes become a group.
#include "catalog/duplicates.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"
#include "catalog/parallel_pass.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr int BUCKETS = 32;

uint64_t load64(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

#pragma pack(push, 1)
struct ENTRY {
  uint64_t hash;
  uint32_t slot;
  uint32_t path, disk; // numbers in the run's tables
  char name[11];       // name and extension
  unsigned char attr;
  uint16_t date, time;
  int32_t size;
  uint8_t run;
};
#pragma pack(pop)

// A run's buckets: each a fixed share of one block in huge pages where the system gives them
// (a million small pages would cost a fault each, and the threads' faults wait on each other),
// and a bucket that outgrows its share goes on in a vector of its own.
struct BUCKET {
  ENTRY* at;
  size_t n, room;
  std::vector<ENTRY> more;
};

// The next entry's place, filled there field by field: an entry put together elsewhere and
// copied in whole would be read back before its narrow stores had landed, which stalls.
ENTRY* next_entry(BUCKET* k) {
  if (k->n < k->room) return &k->at[k->n++];
  k->more.emplace_back();
  return &k->more.back();
}

struct RUN {
  BUCKET buckets[BUCKETS];
  void* block = nullptr;
  std::vector<std::string> paths, disks; // 79 and 11 bytes each
  std::unordered_map<std::string, uint32_t> path_at, disk_at;
  uint32_t path = UINT32_MAX, disk = UINT32_MAX; // those of the record before
};

// Whether n bytes (8 or more) are the same, a word at a time, the last word overlapping.
bool same_text(const char* a, const char* b, size_t n) {
  uint64_t diff = 0;
  for (size_t i = 0; i + 8 <= n; i += 8) diff |= load64(a + i) ^ load64(b + i);
  return (diff | (load64(a + n - 8) ^ load64(b + n - 8))) == 0;
}

uint32_t number(std::vector<std::string>& table, std::unordered_map<std::string, uint32_t>& at,
                const char* text, size_t n, uint32_t last) {
  if (last != UINT32_MAX && same_text(table[last].data(), text, n)) return last;
  auto [it, fresh] = at.try_emplace(std::string(text, n), static_cast<uint32_t>(table.size()));
  if (fresh) table.emplace_back(text, n);
  return it->second;
}

// The key: the name (8), then the extension, kind, date and time (8 bytes, of which the
// extension's 3 and the date's 2 are the key's), then the size, each word mixed in by a
// multiply; the top byte picks the bucket.
uint64_t key_hash(const FILE_ZAP& r) {
  constexpr uint64_t KEY_BYTES = 0x0000FFFF00FFFFFFull; // ext, -, date, -
  uint64_t a = load64(r.name), b = load64(r.ext) & KEY_BYTES;
  uint64_t c = static_cast<uint32_t>(r.size);
  uint64_t h =
      (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c * 0x165667B19E3779F9ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

struct PASS {
  std::vector<RUN> runs;
};

// Records are unscrambled a batch at a time and read afterwards: read straight after its wide
// stores, a record's narrower fields that straddle two of them would wait for the stores.
constexpr long BATCH = 32;

void take_run(void* ctx, int part, const unsigned char* stored, long first, long n) {
  RUN& p = static_cast<PASS*>(ctx)->runs[static_cast<size_t>(part)];
  FILE_ZAP batch[BATCH];
  for (long k = 0; k < n; k++) {
    if (k % BATCH == 0)
      for (long j = k; j < std::min(n, k + BATCH); j++)
        decrypt_record(reinterpret_cast<unsigned char*>(&batch[j - k]), stored + j * REC_LEN);
    const FILE_ZAP& r = batch[k % BATCH];
    if (r.deleted == '*' || r.attr == ATTR_PART || reserved_path(r.path)) continue;
    uint64_t hash = key_hash(r);
    p.path = number(p.paths, p.path_at, r.path, sizeof r.path, p.path);
    p.disk = number(p.disks, p.disk_at, r.box, 11, p.disk); // box and disk together
    ENTRY* e = next_entry(&p.buckets[hash >> 59]);
    e->hash = hash;
    e->slot = static_cast<uint32_t>(first + k);
    e->path = p.path;
    e->disk = p.disk;
    std::memcpy(e->name, r.name, 11);
    e->attr = r.attr;
    e->date = r.date.w;
    e->time = r.time.w;
    e->size = r.size;
    e->run = static_cast<uint8_t>(part);
  }
}

void give_room(RUN* run, size_t room) {
  constexpr size_t HUGE_PAGE = 2u << 20;
  size_t bytes = (room * BUCKETS * sizeof(ENTRY) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  run->block = std::aligned_alloc(HUGE_PAGE, bytes);
  if (run->block) madvise(run->block, bytes, MADV_HUGEPAGE);
  for (int b = 0; b < BUCKETS; b++) {
    BUCKET& k = run->buckets[b];
    k.at = run->block ? static_cast<ENTRY*>(run->block) + static_cast<size_t>(b) * room : nullptr;
    k.n = 0;
    k.room = run->block ? room : 0;
  }
}

bool same_key(const ENTRY& a, const ENTRY& b) {
  return a.hash == b.hash && std::memcmp(a.name, b.name, 11) == 0 && a.date == b.date &&
         a.size == b.size;
}

bool key_less(const ENTRY& a, const ENTRY& b) {
  if (a.hash != b.hash) return a.hash < b.hash;
  if (int c = std::memcmp(a.name, b.name, 11)) return c < 0;
  if (a.size != b.size) return a.size < b.size;
  if (a.date != b.date) return a.date < b.date;
  return a.slot < b.slot;
}

// The record an entry stands for (its note left blank).
FILE_ZAP record_of(const PASS& p, const ENTRY& e) {
  const RUN& run = p.runs[e.run];
  FILE_ZAP r;
  clear_buff(&r, sizeof r);
  r.drive = 'S';
  std::memcpy(r.path, run.paths[e.path].data(), sizeof r.path);
  std::memcpy(r.name, e.name, 11);
  r.attr = e.attr;
  r.date.w = e.date;
  r.time.w = e.time;
  r.size = e.size;
  std::memcpy(r.box, run.disks[e.disk].data(), 11);
  r.ndsk = 1;
  return r;
}

// Calls f on every entry of bucket b, run by run.
template <typename F> void each_entry(const PASS& p, int b, F f) {
  for (const RUN& run : p.runs) {
    const BUCKET& k = run.buckets[b];
    for (size_t i = 0; i < k.n; i++) f(k.at[i]);
    for (const ENTRY& e : k.more) f(e);
  }
}

// The entries of bucket b whose hash another entry has too: a table of the hashes met, small
// enough to stay in cache, then only those met twice sorted.
std::vector<ENTRY> met_twice(const PASS& p, int b) {
  size_t n = 0;
  each_entry(p, b, [&](const ENTRY&) { n++; });
  size_t cells = 16;
  while (cells < 2 * n) cells *= 2;
  std::vector<uint64_t> hash(cells, 0);
  std::vector<uint8_t> count(cells, 0);
  auto cell = [&](uint64_t h) {
    size_t i = h & (cells - 1);
    while (count[i] != 0 && hash[i] != h) i = (i + 1) & (cells - 1);
    return i;
  };
  each_entry(p, b, [&](const ENTRY& e) {
    size_t i = cell(e.hash);
    hash[i] = e.hash;
    if (count[i] < 2) count[i]++;
  });
  std::vector<ENTRY> all;
  each_entry(p, b, [&](const ENTRY& e) {
    if (count[cell(e.hash)] >= 2) all.push_back(e);
  });
  std::sort(all.begin(), all.end(), key_less);
  return all;
}

void group_bucket(const PASS& p, int b, std::vector<DUP_GROUP>* groups) {
  std::vector<ENTRY> all = met_twice(p, b);
  for (size_t i = 0; i < all.size();) {
    size_t j = i + 1;
    while (j < all.size() && same_key(all[i], all[j])) j++;
    if (j - i >= 2) {
      std::vector<std::string_view> disks;
      for (size_t k = i; k < j; k++) disks.push_back(p.runs[all[k].run].disks[all[k].disk]);
      std::sort(disks.begin(), disks.end());
      int n = static_cast<int>(std::unique(disks.begin(), disks.end()) - disks.begin());
      if (n >= 2) {
        DUP_GROUP g;
        g.disks = n;
        g.wasted = static_cast<long long>(all[i].size) * static_cast<long long>(j - i - 1);
        g.copies.reserve(j - i);
        for (size_t k = i; k < j; k++)
          g.copies.push_back({record_of(p, all[k]), static_cast<long>(all[k].slot)});
        groups->push_back(std::move(g));
      }
    }
    i = j;
  }
}

bool group_before(const DUP_GROUP& a, const DUP_GROUP& b) {
  if (a.wasted != b.wasted) return a.wasted > b.wasted;
  const FILE_ZAP &x = a.copies[0].rec, &y = b.copies[0].rec;
  if (int c = std::memcmp(x.name, y.name, 11)) return c < 0;
  if (x.size != y.size) return x.size < y.size;
  return x.date.w < y.date.w;
}

// The buckets grouped by as many threads as the pass had runs.
void group_all(const PASS& p, std::vector<DUP_GROUP>* groups) {
  int workers = static_cast<int>(p.runs.size());
  std::vector<std::vector<DUP_GROUP>> found(static_cast<size_t>(workers));
  std::atomic<int> next{0};
  auto work = [&](int w) {
    for (int b; (b = next.fetch_add(1)) < BUCKETS;)
      group_bucket(p, b, &found[static_cast<size_t>(w)]);
  };
  std::vector<std::thread> threads;
  for (int w = 1; w < workers; w++) threads.emplace_back(work, w);
  work(0);
  for (std::thread& t : threads) t.join();
  for (auto& f : found)
    for (DUP_GROUP& g : f) groups->push_back(std::move(g));
  std::sort(groups->begin(), groups->end(), group_before);
}

} // namespace

int catalog_duplicates(int fcn, std::vector<DUP_GROUP>* groups) {
  groups->clear();
  CAT_FILE* f = cat_file(fcn);
  if (!f) return 0;
  PASS p;
  int runs = pass_runs(f);
  p.runs.resize(static_cast<size_t>(runs));
  size_t room = static_cast<size_t>(f->nslots / runs / BUCKETS) * 5 / 4 + 16;
  for (RUN& run : p.runs) give_room(&run, room);
  int whole = pass_in_runs(f, runs, take_run, &p);
  group_all(p, groups);
  for (RUN& run : p.runs) std::free(run.block);
  return whole;
}
