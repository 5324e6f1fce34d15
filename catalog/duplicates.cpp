// The duplicates' pass, read in runs by several threads at once. Each file becomes a 32-byte
// entry (slot, name, size, date, time and kind, its part and diskette as numbers in its run's
// tables) and its key's hash beside it, put in one of 32 buckets by the hash; each bucket is
// then grouped on its own (its hashes marked in two bit tables, the entries met twice taken and
// put together by hash), and the entries of one key on two or more diskettes become a group.
#include "catalog/duplicates.h"
#include "catalog/box_rename.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"
#include "catalog/parallel_pass.h"

#include <cstddef>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <thread>
#include <unordered_map>
#include <vector>
#include <xxhash.h>

namespace {

constexpr int BUCKETS = 32;

uint64_t load64(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

#pragma pack(push, 1)
// An entry as its bucket keeps it: 32 bytes, two to a cache line.
struct STORED {
  uint32_t slot;
  uint32_t path, disk; // numbers in the run's tables
  char name[11];       // name and extension
  unsigned char attr;
  uint16_t date, time;
  int32_t size;
};
#pragma pack(pop)
static_assert(sizeof(STORED) == 32);

// An entry the grouping took, with its hash and run.
struct ENTRY {
  uint64_t hash;
  STORED f;
  uint8_t run;
};

// A run's buckets: each a fixed share of one block in huge pages where the system gives them
// (a million small pages would cost a fault each, and the threads' faults wait on each other),
// and a bucket that outgrows its share goes on in a vector of its own.
// Each entry's hash is kept a second time in an array of its own, which the grouping reads
// alone until it knows which entries it wants.
struct BUCKET {
  STORED* at;
  uint64_t* hashes;
  size_t n, room;
  std::vector<STORED> more;
  std::vector<uint64_t> more_hashes;
};

// Entries are gathered a few per bucket in a small block that stays in the processor's
// nearest cache, and moved to their bucket a handful of cache lines at a time: written one by
// one into 32 buckets far apart, each store would wait for its line to come from memory.
constexpr int STAGED = 8;

// A full stage goes out in streaming stores, which write whole lines without reading them
// first and keep the cache for the records; the threads fence them when their run is read.
void stream_out(void* to, const void* from, size_t bytes) {
  auto* d = static_cast<__m128i*>(to);
  const auto* f = static_cast<const __m128i*>(from);
  for (size_t i = 0; i < bytes / 16; i++) _mm_stream_si128(d + i, _mm_load_si128(f + i));
}

void bucket_append(BUCKET* k, const STORED* e, const uint64_t* hashes, size_t n) {
  size_t fit = std::min(n, k->room - k->n);
  if (fit == STAGED) {
    stream_out(k->at + k->n, e, sizeof(STORED) * STAGED);
    stream_out(k->hashes + k->n, hashes, sizeof(uint64_t) * STAGED);
    k->n += fit;
  } else if (fit > 0) {
    std::memcpy(k->at + k->n, e, fit * sizeof(STORED));
    std::memcpy(k->hashes + k->n, hashes, fit * sizeof(uint64_t));
    k->n += fit;
  }
  k->more.insert(k->more.end(), e + fit, e + n);
  k->more_hashes.insert(k->more_hashes.end(), hashes + fit, hashes + n);
}

struct RUN {
  BUCKET buckets[BUCKETS];
  // Filled field by field (a whole entry copied in would wait for its narrow stores to land).
  alignas(64) STORED staged[BUCKETS][STAGED];
  alignas(64) uint64_t staged_hashes[BUCKETS][STAGED];
  int nstaged[BUCKETS] = {};
  void* block = nullptr;
  std::vector<std::string> paths, disks;                        // 79 and 11 bytes each
  std::unordered_multimap<uint64_t, uint32_t> path_at, disk_at; // by the text's hash
  uint32_t path = UINT32_MAX, disk = UINT32_MAX;                // those of the record before
  uint64_t path_words[10] = {}, disk_words[2] = {};             // its path, box and disk as read
  bool reserved = false;                                        // its path is the reserved part's
};

// The key: the name (8), then the extension, kind, date and time (8 bytes, of which the
// extension's 3 and the date's 2 are the key's), then the size, each word mixed in by a
// multiply; the top five bits pick the bucket.
uint64_t key_hash(uint64_t name, uint64_t ext_on, uint32_t size) {
  constexpr uint64_t KEY_BYTES = 0x0000FFFF00FFFFFFull; // ext, -, date, -
  uint64_t a = name, b = ext_on & KEY_BYTES;
  uint64_t c = size;
  uint64_t h =
      (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c * 0x165667B19E3779F9ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

struct PASS {
  std::vector<RUN> runs;
};

// A plain word of a stored record: each plain byte is its stored byte mixed with the stored
// byte after it, so a field is read without unscrambling the rest of the record.
uint64_t plain64(const unsigned char* s, size_t at) {
  return load64(reinterpret_cast<const char*>(s + at)) ^
         load64(reinterpret_cast<const char*>(s + at + 1));
}

constexpr size_t NAME_AT = offsetof(FILE_ZAP, name), EXT_AT = offsetof(FILE_ZAP, ext),
                 SIZE_AT = offsetof(FILE_ZAP, size), BOX_AT = offsetof(FILE_ZAP, box),
                 PATH_AT = offsetof(FILE_ZAP, path);
constexpr int PATH_WORDS = 10; // 79 bytes: nine words, and a last one that overlaps the ninth

// The record's path as words, and whether they are those of the record before.
bool same_path(const unsigned char* s, uint64_t* words) {
  uint64_t diff = 0;
  for (int i = 0; i < PATH_WORDS - 1; i++) {
    uint64_t w = plain64(s, PATH_AT + 8 * static_cast<size_t>(i));
    diff |= w ^ words[i];
    words[i] = w;
  }
  uint64_t w = plain64(s, PATH_AT + 71);
  diff |= w ^ words[PATH_WORDS - 1];
  words[PATH_WORDS - 1] = w;
  return diff == 0;
}

// The number of a text in a run's table, found by its hash and compared whole, so that no
// string is made to look one up.
uint32_t number_of(std::vector<std::string>& table, std::unordered_multimap<uint64_t, uint32_t>& at,
                   const char* text, size_t n) {
  uint64_t h = XXH3_64bits(text, n);
  auto [from, to] = at.equal_range(h);
  for (auto it = from; it != to; ++it)
    if (std::memcmp(table[it->second].data(), text, n) == 0) return it->second;
  uint32_t number = static_cast<uint32_t>(table.size());
  at.emplace(h, number);
  table.emplace_back(text, n);
  return number;
}

// The one record that may lie in the reserved part: the program's own is left out.
bool programs_own(const unsigned char* s) {
  FILE_ZAP r;
  decrypt_record(reinterpret_cast<unsigned char*>(&r), s);
  return reserved_path(r.path) && program_record(r);
}

// Each record's fields are read straight from its stored bytes; its path and diskette are
// numbered only when they differ from the record before's.
void take_run(void* ctx, int part, const unsigned char* stored, long first, long n) {
  constexpr uint64_t RESERVED_HEAD = 0x5D534B5349445B5Cull; // "\[DISKS]"
  RUN& p = static_cast<PASS*>(ctx)->runs[static_cast<size_t>(part)];
  for (long k = 0; k < n; k++) {
    const unsigned char* s = stored + k * REC_LEN;
    if ((s[0] ^ s[1]) == '*') continue;
    uint64_t b = plain64(s, EXT_AT); // ext, kind, date, time
    unsigned char attr = static_cast<unsigned char>(b >> 24);
    if (attr == ATTR_PART) continue;
    if (!same_path(s, p.path_words) || p.path == UINT32_MAX) {
      char text[8 * PATH_WORDS];
      std::memcpy(text, p.path_words, 8 * (PATH_WORDS - 1));
      std::memcpy(text + 71, &p.path_words[PATH_WORDS - 1], 8);
      p.path = number_of(p.paths, p.path_at, text, 79);
      p.reserved = p.path_words[0] == RESERVED_HEAD && (text[8] == ' ' || text[8] == '\\');
    }
    if (p.reserved && programs_own(s)) continue;
    uint64_t d0 = plain64(s, BOX_AT), d1 = plain64(s, BOX_AT + 3); // box and disk, 11 bytes
    if (d0 != p.disk_words[0] || d1 != p.disk_words[1] || p.disk == UINT32_MAX) {
      p.disk_words[0] = d0;
      p.disk_words[1] = d1;
      char text[11];
      std::memcpy(text, &d0, 8);
      std::memcpy(text + 3, &d1, 8);
      p.disk = number_of(p.disks, p.disk_at, text, 11);
    }
    uint64_t a = plain64(s, NAME_AT);
    uint32_t size = static_cast<uint32_t>(plain64(s, SIZE_AT));
    uint64_t hash = key_hash(a, b, size);
    size_t bucket = hash >> 59;
    int& staged = p.nstaged[bucket];
    if (staged == STAGED) {
      bucket_append(&p.buckets[bucket], p.staged[bucket], p.staged_hashes[bucket], STAGED);
      staged = 0;
    }
    p.staged_hashes[bucket][staged] = hash;
    STORED* e = &p.staged[bucket][staged++];
    e->slot = static_cast<uint32_t>(first + k);
    e->path = p.path;
    e->disk = p.disk;
    std::memcpy(e->name, &a, 8);
    std::memcpy(e->name + 8, &b, 3);
    e->attr = attr;
    e->date = static_cast<uint16_t>(b >> 32);
    e->time = static_cast<uint16_t>(b >> 48);
    e->size = static_cast<int32_t>(size);
  }
  _mm_sfence();
}

void give_room(RUN* run, size_t room) {
  constexpr size_t HUGE_PAGE = 2u << 20;
  size_t entries = room * BUCKETS;
  size_t bytes =
      (entries * (sizeof(STORED) + sizeof(uint64_t)) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  run->block = std::aligned_alloc(HUGE_PAGE, bytes);
  if (run->block) madvise(run->block, bytes, MADV_HUGEPAGE);
  for (int b = 0; b < BUCKETS; b++) {
    BUCKET& k = run->buckets[b];
    k.at = run->block ? static_cast<STORED*>(run->block) + static_cast<size_t>(b) * room : nullptr;
    k.hashes = run->block
                   ? reinterpret_cast<uint64_t*>(static_cast<STORED*>(run->block) + entries) +
                         static_cast<size_t>(b) * room
                   : nullptr;
    k.n = 0;
    k.room = run->block ? room : 0;
  }
}

bool same_key(const ENTRY& a, const ENTRY& b) {
  return a.hash == b.hash && std::memcmp(a.f.name, b.f.name, 11) == 0 && a.f.date == b.f.date &&
         a.f.size == b.f.size;
}

bool key_less(const ENTRY& a, const ENTRY& b) {
  if (a.hash != b.hash) return a.hash < b.hash;
  if (int c = std::memcmp(a.f.name, b.f.name, 11)) return c < 0;
  if (a.f.size != b.f.size) return a.f.size < b.f.size;
  if (a.f.date != b.f.date) return a.f.date < b.f.date;
  return a.f.slot < b.f.slot;
}

// The record an entry stands for (its note left blank), made in its place.
void record_of(const PASS& p, const ENTRY& e, FILE_ZAP* out) {
  const RUN& run = p.runs[e.run];
  const STORED& f = e.f;
  FILE_ZAP& r = *out;
  clear_buff(&r, sizeof r);
  r.drive = 'S';
  std::memcpy(r.path, run.paths[f.path].data(), sizeof r.path);
  std::memcpy(r.name, f.name, 11);
  r.attr = f.attr;
  r.date.w = f.date;
  r.time.w = f.time;
  r.size = f.size;
  std::memcpy(r.box, run.disks[f.disk].data(), 11);
  r.ndsk = 1;
}

// Calls f(hash) on every entry of bucket b, run by run.
template <typename F> void each_hash(const PASS& p, int b, F f) {
  for (const RUN& run : p.runs) {
    const BUCKET& k = run.buckets[b];
    for (size_t i = 0; i < k.n; i++) f(k.hashes[i]);
    for (uint64_t h : k.more_hashes) f(h);
  }
}

// The entries of a bucket whose cells are marked: their places first, without a branch (which
// chance would decide), then the entries read with the next ones already asked for, since each
// is far from the last in memory.
void take_marked(const BUCKET& k, const std::vector<uint64_t>& again, size_t bits, uint8_t run,
                 std::vector<uint32_t>* picked, std::vector<ENTRY>* all) {
  picked->resize(k.n + 1);
  size_t m = 0;
  for (size_t i = 0; i < k.n; i++) {
    size_t c = static_cast<size_t>(k.hashes[i]) & (bits - 1);
    (*picked)[m] = static_cast<uint32_t>(i);
    m += again[c >> 6] >> (c & 63) & 1;
  }
  constexpr size_t AHEAD = 12;
  for (size_t j = 0; j < m; j++) {
    if (j + AHEAD < m) __builtin_prefetch(&k.at[(*picked)[j + AHEAD]]);
    all->push_back({k.hashes[(*picked)[j]], k.at[(*picked)[j]], run});
  }
  for (size_t i = 0; i < k.more.size(); i++) {
    size_t c = static_cast<size_t>(k.more_hashes[i]) & (bits - 1);
    if (again[c >> 6] >> (c & 63) & 1) all->push_back({k.more_hashes[i], k.more[i], run});
  }
}

// The entries of bucket b whose hash another entry of it may have too: two bit tables, seen
// and seen again, indexed by bits of the hash that did not choose the bucket, small enough to
// stay in the processor's cache. Entries that only share a cell with another come along too and
// stay alone in the grouping, which compares their keys; an entry met twice is never missed.
std::vector<ENTRY> met_twice(const PASS& p, int b) {
  size_t n = 0;
  for (const RUN& run : p.runs) n += run.buckets[b].n + run.buckets[b].more.size();
  size_t bits = size_t{1} << 16;
  while (bits < 16 * n && bits < (size_t{1} << 22)) bits *= 2;
  std::vector<uint64_t> seen(bits / 64, 0), again(bits / 64, 0);
  each_hash(p, b, [&](uint64_t h) {
    size_t i = static_cast<size_t>(h) & (bits - 1);
    uint64_t bit = uint64_t{1} << (i & 63);
    again[i >> 6] |= seen[i >> 6] & bit;
    seen[i >> 6] |= bit;
  });
  std::vector<ENTRY> all;
  std::vector<uint32_t> picked;
  for (size_t r = 0; r < p.runs.size(); r++)
    take_marked(p.runs[r].buckets[b], again, bits, static_cast<uint8_t>(r), &picked, &all);
  return all;
}

// The entries (in slot order) with those of one hash together, still in slot order: each put
// after the last of its hash through a small table of the hashes met. No sort, since the
// groups are put in their order at the end.
std::vector<ENTRY> by_hash(const std::vector<ENTRY>& all) {
  constexpr uint32_t NONE = UINT32_MAX;
  size_t cells = 16;
  while (cells < 2 * all.size()) cells *= 2;
  std::vector<uint32_t> head(cells, NONE), tail(cells), next(all.size(), NONE), heads;
  for (uint32_t i = 0; i < all.size(); i++) {
    size_t c = static_cast<size_t>(all[i].hash) & (cells - 1);
    while (head[c] != NONE && all[head[c]].hash != all[i].hash) c = (c + 1) & (cells - 1);
    if (head[c] == NONE) {
      head[c] = i;
      heads.push_back(static_cast<uint32_t>(c));
    } else {
      next[tail[c]] = i;
    }
    tail[c] = i;
  }
  std::vector<ENTRY> out;
  out.reserve(all.size());
  for (uint32_t c : heads)
    for (uint32_t i = head[c]; i != NONE; i = next[i]) out.push_back(all[i]);
  return out;
}

// The entries [i, end) of one hash in key order, when their keys are not all one.
void keys_in_order(std::vector<ENTRY>* all, size_t i, size_t end) {
  for (size_t k = i + 1; k < end; k++)
    if (!same_key((*all)[i], (*all)[k])) {
      std::sort(all->begin() + static_cast<long>(i), all->begin() + static_cast<long>(end),
                key_less);
      return;
    }
}

void group_bucket(const PASS& p, int b, std::vector<DUP_GROUP>* groups) {
  std::vector<ENTRY> all = by_hash(met_twice(p, b));
  for (size_t i = 0, run_end = 0; i < all.size();) {
    if (i == run_end) {
      while (run_end < all.size() && all[run_end].hash == all[i].hash) run_end++;
      keys_in_order(&all, i, run_end);
    }
    size_t j = i + 1;
    while (j < run_end && same_key(all[i], all[j])) j++;
    if (j - i >= 2) {
      std::vector<std::string_view> disks;
      for (size_t k = i; k < j; k++) disks.push_back(p.runs[all[k].run].disks[all[k].f.disk]);
      std::sort(disks.begin(), disks.end());
      int n = static_cast<int>(std::unique(disks.begin(), disks.end()) - disks.begin());
      if (n >= 2) {
        DUP_GROUP g;
        g.disks = n;
        g.wasted = static_cast<long long>(all[i].f.size) * static_cast<long long>(j - i - 1);
        g.copies.reserve(j - i);
        for (size_t k = i; k < j; k++) {
          DUP_COPY& c = g.copies.emplace_back();
          record_of(p, all[k], &c.rec);
          c.slot = static_cast<long>(all[k].f.slot);
        }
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
  // A share a stage fills exactly, so that every full stage lands on whole cache lines.
  size_t room = (static_cast<size_t>(f->nslots / runs / BUCKETS) * 5 / 4 + 16) / STAGED * STAGED;
  for (RUN& run : p.runs) give_room(&run, room);
  int whole = pass_in_runs(f, runs, take_run, &p);
  for (RUN& run : p.runs)
    for (int b = 0; b < BUCKETS; b++)
      bucket_append(&run.buckets[b], run.staged[b], run.staged_hashes[b],
                    static_cast<size_t>(run.nstaged[b]));
  group_all(p, groups);
  for (RUN& run : p.runs) std::free(run.block);
  return whole;
}
