// The figures of the boxes and diskettes in one pass over the stored records, read in runs by
// several threads at once, each summing its own run; the runs are then added up in slot order.
// Records of a part written in one go lie together and share their diskette, so the diskette
// and path of the record before are kept at hand and the tables are only asked when they
// change. The parts are counted last, from each run's distinct pairs of diskette and path.
#include "catalog/box_figures.h"
#include "catalog/box_rename.h"
#include "catalog/disk_identity.h"
#include "catalog/parallel_pass.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr uint64_t MULT = 0x9E3779B97F4A7C15ull;

struct RUN {
  std::unordered_map<std::string, size_t> at; // box and disk (11 bytes) to its place in disks
  std::vector<DISK_FIGURES> disks;
  std::unordered_set<uint64_t> seen;              // pairs of diskette and path, hashed
  std::vector<std::pair<size_t, uint64_t>> pairs; // the same: the diskette, the path's hash
  std::vector<DISK_ID> ids;
  size_t last = SIZE_MAX; // the diskette of the record before
  char last_key[11];
  char last_path[79]; // the path of the record before, with the same diskette
  bool path_known = false;
};

DISK_FIGURES fresh_disk(const char* key) {
  DISK_FIGURES d{};
  std::memcpy(d.box, key, 6);
  std::memcpy(d.disk, key + 6, 5);
  std::memset(d.part, ' ', sizeof d.part);
  d.size = d.free = -1;
  return d;
}

size_t disk_at(RUN& p, const char* key) {
  if (p.last != SIZE_MAX && std::memcmp(key, p.last_key, 11) == 0) return p.last;
  auto [it, fresh] = p.at.try_emplace(std::string(key, 11), p.disks.size());
  if (fresh) p.disks.push_back(fresh_disk(key));
  std::memcpy(p.last_key, key, 11);
  p.path_known = false;
  return p.last = it->second;
}

// Kept lean, as it runs for every record: the box and disk lie one after the other in the
// record (11 bytes), and a path is hashed only when it differs from the record before's.
void take(RUN& p, const FILE_ZAP& r) {
  if (r.deleted == '*') return;
  if (r.path[0] == '\\' && reserved_path(r.path)) {
    DISK_ID id;
    if (identity_of(r, &id)) {
      p.ids.push_back(id);
      return;
    }
    if (program_record(r)) return; // a rename under way; a user's record counts as any
  }
  if (r.attr == ATTR_PART) return;
  size_t i = disk_at(p, r.box);
  DISK_FIGURES& d = p.disks[i];
  if (d.files == 0) std::memcpy(d.part, r.path, sizeof d.part);
  d.files++;
  d.bytes += r.size;
  uint16_t date = r.date.w;
  if (date != 0 && (d.first_date == 0 || date < d.first_date)) d.first_date = date;
  if (date > d.last_date) d.last_date = date;
  if (p.path_known && std::memcmp(r.path, p.last_path, sizeof r.path) == 0) return;
  std::memcpy(p.last_path, r.path, sizeof r.path);
  p.path_known = true;
  uint64_t path = XXH3_64bits(r.path, sizeof r.path);
  if (p.seen.insert(path ^ (i + 1) * MULT).second) p.pairs.emplace_back(i, path);
}

struct PASS {
  std::vector<RUN> runs;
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

// The runs' diskettes added up into one table, in slot order: the first run that has files of
// a diskette gives its first part.
struct TOTAL {
  std::unordered_map<std::string, size_t> at;
  std::vector<DISK_FIGURES> disks;
};

size_t total_at(TOTAL& t, const char* key) {
  auto [it, fresh] = t.at.try_emplace(std::string(key, 11), t.disks.size());
  if (fresh) t.disks.push_back(fresh_disk(key));
  return it->second;
}

void add_run(TOTAL& t, const RUN& run, std::unordered_set<uint64_t>* disk_paths) {
  std::vector<size_t> global(run.disks.size());
  for (size_t i = 0; i < run.disks.size(); i++) {
    const DISK_FIGURES& d = run.disks[i];
    DISK_FIGURES& g = t.disks[global[i] = total_at(t, d.box)];
    if (g.files == 0 && d.files > 0) std::memcpy(g.part, d.part, sizeof g.part);
    g.files += d.files;
    g.bytes += d.bytes;
    widen(&g.first_date, &g.last_date, d.first_date, d.last_date);
  }
  for (const auto& [i, path] : run.pairs)
    if (disk_paths->insert(path ^ (global[i] + 1) * MULT).second) t.disks[global[i]].parts++;
  for (const DISK_ID& id : run.ids) {
    char key[11];
    std::memcpy(key, id.box, 6);
    std::memcpy(key + 6, id.disk, 5);
    DISK_FIGURES& d = t.disks[total_at(t, key)];
    if (d.identities++ > 0) continue;
    d.has_serial = id.has_serial;
    d.serial = id.serial;
    d.size = id.size;
    d.free = id.free;
  }
}

// The parts of each box and of the whole catalog: each path once, from the runs' pairs.
void count_parts(const PASS& p, CATALOG_FIGURES* out) {
  std::unordered_map<std::string, size_t> box_at;
  for (size_t b = 0; b < out->boxes.size(); b++) box_at[std::string(out->boxes[b].box, 6)] = b;
  std::unordered_set<uint64_t> box_paths, paths;
  for (const RUN& run : p.runs)
    for (const auto& [i, path] : run.pairs) {
      size_t b = box_at.at(std::string(run.disks[i].box, 6));
      if (box_paths.insert(path ^ ~((b + 1) * MULT)).second) out->boxes[b].parts++;
      out->total.parts += paths.insert(path).second;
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
  int whole = pass_in_runs(f, runs, take_run, &p);
  TOTAL t;
  std::unordered_set<uint64_t> disk_paths;
  for (const RUN& run : p.runs) add_run(t, run, &disk_paths);
  std::sort(t.disks.begin(), t.disks.end(), [](const DISK_FIGURES& a, const DISK_FIGURES& b) {
    return std::memcmp(a.box, b.box, 11) < 0; // box and disk lie one after the other
  });
  out->disks = std::move(t.disks);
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
