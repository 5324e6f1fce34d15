// The figures of the boxes and diskettes in one pass over the stored records, read in runs by
// several threads at once. Each run cuts its records into stretches of one diskette and one
// path and deals them into buckets by the diskette's hash; the buckets are then added up by as
// many threads, each bucket small enough for its tables to stay in the processor's cache.
#include "catalog/box_figures.h"
#include "catalog/box_rename.h"
#include "catalog/disk_identity.h"
#include "catalog/parallel_pass.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr uint64_t MULT = 0x9E3779B97F4A7C15ull;
constexpr uint64_t MULT2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint32_t NONE = UINT32_MAX;

// A diskette's box and disk names (11 bytes) as two words, for quick comparison.
struct KEY {
  uint64_t a;
  uint32_t b;
};

KEY key_of(const char* names) {
  KEY k{0, 0};
  std::memcpy(&k.a, names, 8);
  std::memcpy(&k.b, names + 8, 3);
  return k;
}

uint64_t mix(uint64_t h) {
  h ^= h >> 31;
  h *= MULT2;
  return h ^ (h >> 29);
}

uint64_t disk_hash(const KEY& k) {
  return mix(k.a * MULT ^ (k.b + 1) * MULT2);
}
uint64_t box_hash(uint64_t names) {
  return mix((names & 0xFFFFFFFFFFFFull) * MULT + 7);
}

// A set of 64-bit hashes, open addressing (0 stands for itself as 1).
struct HASH_SET {
  std::vector<uint64_t> slot;
  size_t n = 0;
};

void place(std::vector<uint64_t>& slot, uint64_t v) {
  size_t m = slot.size() - 1, i = v & m;
  while (slot[i] != 0) i = (i + 1) & m;
  slot[i] = v;
}

// Emptied, with room for n without growing.
void empty(HASH_SET& s, size_t n) {
  size_t slots = 1024;
  while (slots < 2 * n + 2) slots *= 2;
  s.slot.assign(slots, 0);
  s.n = 0;
}

bool insert(HASH_SET& s, uint64_t v) {
  if (v == 0) v = 1;
  if (s.n * 2 >= s.slot.size()) {
    std::vector<uint64_t> old(std::max<size_t>(1024, s.slot.size() * 2), 0);
    old.swap(s.slot);
    for (uint64_t x : old)
      if (x != 0) place(s.slot, x);
  }
  size_t m = s.slot.size() - 1;
  for (size_t i = v & m;; i = (i + 1) & m) {
    if (s.slot[i] == v) return false;
    if (s.slot[i] == 0) {
      s.slot[i] = v;
      s.n++;
      return true;
    }
  }
}

// Records in a row of one diskette and one path, summed: 32 bytes, as a million of them are
// written in a pass (the diskette's hash is made again when they are added up).
struct STRETCH {
  uint64_t key_a; // the diskette's KEY, laid flat
  long long bytes;
  uint32_t key_b;
  uint32_t path; // a number in the run
  uint32_t files;
  uint16_t first_date, last_date;
};
static_assert(sizeof(STRETCH) == 32);

struct RUN_ID {
  uint64_t hash;
  KEY key;
  DISK_ID id;
};

// A diskette's stretches fall to one of BUCKETS by its hash: few enough that a run's writes
// stay a handful of streams the processor follows, many enough that a bucket's diskettes and
// pairs of diskette and path fit in its cache.
constexpr size_t BUCKETS = 64;
size_t bucket_of(uint64_t hash) {
  return (hash >> 40) % BUCKETS;
}

// A run's buckets: each a fixed share of one block, so that none is copied as it grows (the
// block's small pages are only faulted in where stretches are written), and a bucket that
// outgrows its share goes on in a vector of its own. Each in slot order.
struct BUCKET {
  STRETCH* at = nullptr;
  size_t n = 0, room = 0;
  std::vector<STRETCH> more;
};

template <class F> void each_stretch(const BUCKET& k, F f) {
  for (size_t i = 0; i < k.n; i++) f(k.at[i]);
  for (const STRETCH& s : k.more) f(s);
}

struct RUN {
  BUCKET stretches[BUCKETS];
  void* block = nullptr;
  std::vector<std::vector<RUN_ID>> ids;    // the identities kept, by bucket, in slot order
  std::vector<std::array<char, 79>> paths; // the run's paths by number
  std::vector<uint64_t> path_hash;
  std::unordered_map<uint64_t, uint32_t> path_at;
  HASH_SET box_seen;                                    // pairs of box and path in this run
  std::vector<std::pair<uint64_t, uint64_t>> box_pairs; // the same: box's hash, path's hash
  STRETCH* open = nullptr; // the stretch the records go on in, in its bucket
  char last_path[79];      // the path of the record before
  uint32_t path = NONE;
};

uint32_t path_at(RUN& p, const char* path) {
  if (p.path != NONE && std::memcmp(path, p.last_path, 79) == 0) return p.path;
  std::memcpy(p.last_path, path, 79);
  uint64_t h = XXH3_64bits(path, 79);
  auto [it, fresh] = p.path_at.try_emplace(h, static_cast<uint32_t>(p.paths.size()));
  if (fresh) {
    p.paths.emplace_back();
    std::memcpy(p.paths.back().data(), path, 79);
    p.path_hash.push_back(h);
  }
  return p.path = it->second;
}

// A new stretch, filled in its place field by field: one put together elsewhere and copied in
// whole would be read back before its narrow stores had landed, which stalls.
STRETCH* open_stretch(RUN& p, uint64_t hash, const KEY& key, uint32_t path) {
  BUCKET& k = p.stretches[bucket_of(hash)];
  STRETCH* s;
  if (k.n < k.room)
    s = &k.at[k.n++];
  else
    s = &k.more.emplace_back();
  s->key_a = key.a;
  s->key_b = key.b;
  s->path = path;
  s->files = 0;
  s->first_date = s->last_date = 0;
  s->bytes = 0;
  uint64_t box = box_hash(key.a), at = p.path_hash[path];
  if (insert(p.box_seen, box + at * MULT)) p.box_pairs.emplace_back(box, at);
  return s;
}

void give_room(RUN* run, size_t room) {
  run->block = std::malloc(room * BUCKETS * sizeof(STRETCH));
  for (size_t b = 0; b < BUCKETS; b++) {
    BUCKET& k = run->stretches[b];
    k.at = run->block ? static_cast<STRETCH*>(run->block) + b * room : nullptr;
    k.room = run->block ? room : 0;
  }
}

// Kept lean, as it runs for every record: the box and disk lie one after the other in the
// record (11 bytes), and the stretch goes on while both they and the path stay.
void take(RUN& p, const FILE_ZAP& r) {
  if (r.deleted == '*') return;
  if (r.path[0] == '\\' && reserved_path(r.path)) {
    RUN_ID i;
    if (identity_of(r, &i.id)) {
      char names[11];
      std::memcpy(names, i.id.box, 6);
      std::memcpy(names + 6, i.id.disk, 5);
      i.key = key_of(names);
      i.hash = disk_hash(i.key);
      p.ids[bucket_of(i.hash)].push_back(i);
      return;
    }
    if (program_record(r)) return; // a rename under way; a user's record counts as any
  }
  if (r.attr == ATTR_PART) return;
  uint32_t path = path_at(p, r.path);
  KEY key = key_of(r.box);
  STRETCH* s = p.open;
  if (!s || s->path != path || s->key_a != key.a || s->key_b != key.b)
    s = p.open = open_stretch(p, disk_hash(key), key, path);
  s->files++;
  s->bytes += r.size;
  uint16_t date = r.date.w;
  if (date != 0 && (s->first_date == 0 || date < s->first_date)) s->first_date = date;
  if (date > s->last_date) s->last_date = date;
}

struct PASS {
  std::vector<RUN> runs;
  ~PASS() {
    for (RUN& run : runs) std::free(run.block);
  }
};

// Records are unscrambled a batch at a time and read afterwards: read straight after its wide
// stores, a record's narrower fields that straddle two of them would wait for the stores.
constexpr long BATCH = 32;

void take_run(void* ctx, int part, const unsigned char* stored, long, long n) {
  RUN& p = static_cast<PASS*>(ctx)->runs[static_cast<size_t>(part)];
  FILE_ZAP batch[BATCH];
  for (long k = 0; k < n; k += BATCH) {
    long m = std::min(BATCH, n - k);
    for (long j = 0; j < m; j++)
      decrypt_record(reinterpret_cast<unsigned char*>(&batch[j]), stored + (k + j) * REC_LEN);
    for (long j = 0; j < m; j++) take(p, batch[j]);
  }
}

void widen(uint16_t* first, uint16_t* last, uint16_t f, uint16_t l) {
  if (f != 0 && (*first == 0 || f < *first)) *first = f;
  if (l > *last) *last = l;
}

// One diskette's sums in the total.
struct TALLY {
  KEY key;
  uint64_t hash;
  long files = 0, parts = 0;
  long long bytes = 0;
  uint16_t first_date = 0, last_date = 0;
  const char* part = nullptr; // the first part in slot order
  int identities = 0, has_serial = 0;
  uint32_t serial = 0;
  long long size = -1, free = -1;
};

// A bucket's diskettes by their names: open addressing over words that hold the upper half of
// the hash and the diskette's number plus one (0 is empty).
struct DISK_TABLE {
  std::vector<uint64_t>& slot;
  std::vector<TALLY>* t;
  size_t from; // the bucket's first diskette in *t
  size_t last = SIZE_MAX;
};

size_t disk_of(DISK_TABLE& d, const KEY& k, uint64_t h) {
  std::vector<TALLY>& t = *d.t;
  if (d.last != SIZE_MAX && t[d.last].key.a == k.a && t[d.last].key.b == k.b) return d.last;
  size_t m = d.slot.size() - 1;
  uint64_t tag = h >> 32 << 32;
  for (size_t s = h & m;; s = (s + 1) & m) {
    uint64_t v = d.slot[s];
    if (v == 0) {
      d.slot[s] = tag | (t.size() - d.from + 1);
      TALLY added;
      added.key = k;
      added.hash = h;
      t.push_back(added);
      return d.last = t.size() - 1;
    }
    if ((v >> 32 << 32) != tag) continue;
    size_t i = d.from + (v & 0xFFFFFFFFu) - 1;
    if (t[i].key.a == k.a && t[i].key.b == k.b) return d.last = i;
  }
}

// A diskette's names as big-endian words, so that they sort as the names do, and where its
// figures lie.
struct ORDER {
  uint64_t a;
  uint32_t b;
  uint32_t at;
};

bool before(const ORDER& x, const ORDER& y) {
  return x.a != y.a ? x.a < y.a : x.b < y.b;
}

struct SHARE {
  std::vector<TALLY> disks;
  std::vector<ORDER> order; // its diskettes sorted by box, then disk
};

size_t bucket_size(const RUN& run, size_t b) {
  return run.stretches[b].n + run.stretches[b].more.size() + run.ids[b].size();
}

// One bucket, from every run in slot order: the first run with files of a diskette gives its
// first part, the first identity kept is its identity, and each pair of diskette and path
// counts one part.
void add_bucket(const PASS& p, size_t b, std::vector<TALLY>* out, std::vector<uint64_t>* slots,
                HASH_SET* seen) {
  size_t n = 0;
  for (const RUN& run : p.runs) n += bucket_size(run, b);
  DISK_TABLE d{*slots, out, out->size()};
  size_t room = 1024;
  while (room < 2 * n + 2) room *= 2;
  d.slot.assign(room, 0);
  empty(*seen, n);
  for (const RUN& run : p.runs) {
    each_stretch(run.stretches[b], [&](const STRETCH& s) {
      KEY key{s.key_a, s.key_b};
      uint64_t hash = disk_hash(key);
      TALLY& g = (*out)[disk_of(d, key, hash)];
      if (g.files == 0) g.part = run.paths[s.path].data();
      g.files += s.files;
      g.bytes += s.bytes;
      widen(&g.first_date, &g.last_date, s.first_date, s.last_date);
      g.parts += insert(*seen, hash + run.path_hash[s.path] * MULT);
    });
    for (const RUN_ID& i : run.ids[b]) {
      TALLY& g = (*out)[disk_of(d, i.key, i.hash)];
      if (g.identities++ > 0) continue;
      g.has_serial = i.id.has_serial;
      g.serial = i.id.serial;
      g.size = i.id.size;
      g.free = i.id.free;
    }
  }
}

void add_share(const PASS& p, size_t share, size_t shares, SHARE* into) {
  size_t n = 0;
  for (size_t b = share; b < BUCKETS; b += shares)
    for (const RUN& run : p.runs) n += bucket_size(run, b);
  into->disks.reserve(n); // the most there can be: a stretch or identity each
  HASH_SET seen;
  std::vector<uint64_t> slots;
  for (size_t b = share; b < BUCKETS; b += shares) add_bucket(p, b, &into->disks, &slots, &seen);
  into->order.reserve(into->disks.size());
  for (size_t i = 0; i < into->disks.size(); i++) {
    const KEY& k = into->disks[i].key;
    into->order.push_back(
        {__builtin_bswap64(k.a), __builtin_bswap32(k.b) >> 8, static_cast<uint32_t>(i)});
  }
  std::sort(into->order.begin(), into->order.end(), before);
}

DISK_FIGURES figures_of(const TALLY& t) {
  DISK_FIGURES d{};
  std::memcpy(d.box, &t.key.a, 8); // box and disk lie one after the other
  std::memcpy(d.box + 8, &t.key.b, 3);
  if (t.part)
    std::memcpy(d.part, t.part, sizeof d.part);
  else
    std::memset(d.part, ' ', sizeof d.part);
  d.files = t.files;
  d.bytes = t.bytes;
  d.parts = t.parts;
  d.first_date = t.first_date;
  d.last_date = t.last_date;
  d.identities = t.identities;
  d.has_serial = t.has_serial;
  d.serial = t.serial;
  d.size = t.size;
  d.free = t.free;
  return d;
}

// The diskettes of one range of names into their places from *out on: the shares' parts of
// the range, [from[s], to[s]) of share s's order, taken the least of their next ones each time.
void merge_range(const std::vector<SHARE>* totals, std::vector<size_t> from,
                 const std::vector<size_t>* to, DISK_FIGURES* out) {
  const std::vector<SHARE>& t = *totals;
  for (;;) {
    size_t least = SIZE_MAX;
    for (size_t s = 0; s < t.size(); s++)
      if (from[s] < (*to)[s] &&
          (least == SIZE_MAX || before(t[s].order[from[s]], t[least].order[from[least]])))
        least = s;
    if (least == SIZE_MAX) return;
    *out++ = figures_of(t[least].disks[t[least].order[from[least]++].at]);
  }
}

template <class F> void at_once(size_t n, F f) {
  if (n == 1) return f(0);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < n; k++) threads.emplace_back(f, k);
  for (std::thread& t : threads) t.join();
}

// The buckets added up in shares at once, one thread a run; then the diskettes put in order
// in as many ranges of names, cut where the largest share's names cut it evenly (each share
// holds diskettes spread alike by their hash), each range merged by a thread of its own.
std::vector<DISK_FIGURES> add_runs(const PASS& p) {
  size_t shares = p.runs.size();
  std::vector<SHARE> totals(shares);
  at_once(shares, [&](size_t s) { add_share(p, s, shares, &totals[s]); });
  size_t n = 0, largest = 0;
  for (size_t s = 0; s < shares; s++) {
    n += totals[s].order.size();
    if (totals[s].order.size() > totals[largest].order.size()) largest = s;
  }
  // starts[r][s]: where range r begins in share s; range r begins at the sum of them.
  std::vector<std::vector<size_t>> starts(shares + 1, std::vector<size_t>(shares, 0));
  for (size_t s = 0; s < shares; s++) starts[shares][s] = totals[s].order.size();
  const std::vector<ORDER>& cut = totals[largest].order;
  for (size_t r = 1; r < shares; r++) {
    const ORDER& at = cut[cut.size() * r / shares];
    for (size_t s = 0; s < shares; s++)
      starts[r][s] = static_cast<size_t>(
          std::lower_bound(totals[s].order.begin(), totals[s].order.end(), at, before) -
          totals[s].order.begin());
  }
  std::vector<DISK_FIGURES> disks(n);
  if (n == 0) return disks;
  at_once(shares, [&](size_t r) {
    size_t place = 0;
    for (size_t s = 0; s < shares; s++) place += starts[r][s];
    merge_range(&totals, starts[r], &starts[r + 1], disks.data() + place);
  });
  return disks;
}

// The parts of each box and of the whole catalog: each path once, from the runs' pairs.
void count_parts(const PASS& p, CATALOG_FIGURES* out) {
  std::unordered_map<uint64_t, long> box_parts;
  HASH_SET box_seen, paths;
  for (const RUN& run : p.runs) {
    for (const auto& [box, path] : run.box_pairs)
      if (insert(box_seen, box + path * MULT)) box_parts[box]++;
    for (uint64_t h : run.path_hash) out->total.parts += insert(paths, h); // paths of files only
  }
  for (BOX_FIGURES& b : out->boxes) {
    uint64_t names = 0;
    std::memcpy(&names, b.box, 6);
    auto it = box_parts.find(box_hash(names));
    b.parts = it == box_parts.end() ? 0 : it->second;
  }
}

void add_up_boxes(CATALOG_FIGURES* out) {
  out->boxes.clear();
  out->total = BOX_FIGURES{};
  std::memset(out->total.box, ' ', 6);
  for (const DISK_FIGURES& d : out->disks) {
    if (out->boxes.empty() || std::memcmp(out->boxes.back().box, d.box, 6) != 0) {
      BOX_FIGURES b{};
      std::memcpy(b.box, d.box, 6);
      out->boxes.push_back(b);
    }
    BOX_FIGURES& b = out->boxes.back();
    b.disks++;
    b.files += d.files;
    b.bytes += d.bytes;
    widen(&b.first_date, &b.last_date, d.first_date, d.last_date);
    out->total.disks++;
    out->total.files += d.files;
    out->total.bytes += d.bytes;
    widen(&out->total.first_date, &out->total.last_date, d.first_date, d.last_date);
  }
}

} // namespace

int catalog_figures(int fcn, CATALOG_FIGURES* out) {
  CAT_FILE* f = cat_file(fcn);
  if (!f) return 0;
  PASS p;
  int runs = pass_runs(f);
  p.runs.resize(static_cast<size_t>(runs));
  // Room for a quarter more than an even spread of a run's records, one stretch each.
  size_t room = static_cast<size_t>(f->nslots) / static_cast<size_t>(runs) / BUCKETS * 5 / 4 + 16;
  for (RUN& run : p.runs) {
    give_room(&run, room);
    run.ids.resize(BUCKETS);
  }
  int whole = pass_in_runs(f, runs, take_run, &p);
  out->disks = add_runs(p);
  add_up_boxes(out);
  count_parts(p, out);
  return whole;
}

void box_disks(const CATALOG_FIGURES& f, const char* box, size_t* first, size_t* end) {
  auto lo = std::lower_bound(
      f.disks.begin(), f.disks.end(), box,
      [](const DISK_FIGURES& d, const char* b) { return std::memcmp(d.box, b, 6) < 0; });
  auto hi = lo;
  while (hi != f.disks.end() && std::memcmp(hi->box, box, 6) == 0) ++hi;
  *first = static_cast<size_t>(lo - f.disks.begin());
  *end = static_cast<size_t>(hi - f.disks.begin());
}
