// The check of a catalog in one scan, in memory that follows the catalog's parts rather than its
// records. Texts are compared as the catalog compares them (up to their first blank); the root
// always exists. A part's records come in runs of slots (a part written in one go is one run):
// the keys of a run are told apart while it lasts, and only a part met in more than one run is
// read again, through its runs, to tell its keys apart across them. Paths are kept as 64-bit
// hashes; their texts are read back from a record for the faults alone. A large catalog is read
// in a few stretches at once, one a thread, whose tables are then joined (a run cut at a
// stretch's end is two runs, and so is read again). Faults are listed in UTF-8 on standard
// output, in the order of the records, then by path, then by slot.
#include "tools/fbd_check.h"
#include "base/blank_strings.h"
#include "base/cp866.h"
#include "catalog/archive_path.h"
#include "catalog/catalog_file.h"
#include "tools/fbd_catalog_arg.h"
#include "tools/fbd_check_tables.h"
#include "tools/fbd_faults.h"
#include "tools/fbd_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xxhash.h>

namespace {

constexpr size_t NAMED_AT_MOST = 10;    // records named in one line, the rest counted
constexpr long REREAD_RECS = 1024;      // records read at once
constexpr long STRETCHES = 8;           // threads of the scan, at most
constexpr long STRETCH_LEAST = 1 << 18; // slots below which one thread reads them all

std::string text(const char* f, int width) {
  return std::string(f, static_cast<size_t>(blnlen(f, width)));
}

uint64_t text_hash(const char* p, size_t n) {
  return XXH3_64bits(p, n);
}

// The hash of a part's own path: its record's path, a backslash and its name.
uint64_t part_hash(const FILE_ZAP& r) {
  char full[79 + 1 + 8];
  size_t n = static_cast<size_t>(blnlen(r.path, 79));
  std::memcpy(full, r.path, n);
  full[n++] = '\\';
  size_t m = static_cast<size_t>(blnlen(r.name, 8));
  std::memcpy(full + n, r.name, m);
  return text_hash(full, n + m);
}

// A run: slots first to end - 1 hold the live records of one path (and deleted ones), count
// of them live.
struct RUN {
  uint64_t path;
  uint32_t first, end, count;
};

// What the scan of one stretch of slots finds.
// The key of a record in a short run of a path met before: kept, so that the run need not be
// read again.
struct KEPT_KEY {
  uint64_t path;
  uint32_t tag, slot; // the key hash's upper half, as the table of keys looks it up
};
constexpr uint32_t KEEP_AT_MOST = 64; // records of a run whose keys are kept

struct PASS {
  PATH_TABLE paths;
  std::vector<PATH_ENTRY> sorted; // the paths, by hash, once the stretch is read
  RUN_KEYS run_keys;
  RUN run{0, 0, 0, 0};
  int run_len = -1;            // the cut length of the run's path; -1 before the first live record
  char run_path[79] = {};      // the run's path as its first record has it
  bool run_later = false;      // the run's path was met before it
  std::vector<RUN> later_runs; // long runs of paths met before, in slot order
  std::vector<KEPT_KEY> kept;  // the keys of short runs of paths met before
  std::vector<std::pair<long, long>> repeats; // (first slot of a key, a later slot with it)
  std::vector<uint64_t> repeat_paths;         // the path of each repeat
  std::string faults;                         // the faults of records, in slot order
  long nfaults = 0, live = 0;
  bool failed = false;
  uint8_t stretch = 0; // which stretch this is
};

// A run read again as a path's first in its stretch: up to the next live record of another
// path, or the end of the stretch.
constexpr uint32_t OPEN_RUN = ~0u;

struct CHECK {
  int fd;
  long nslots = 0, stretches = 1;
  OUT_BUF out;
  long faults = 0;
  PASS all; // the stretches joined
};

// The end of stretch t.
long stretch_end(const CHECK& c, long t) {
  return c.nslots * (t + 1) / c.stretches;
}

void fault(CHECK* c, const std::string& what) {
  std::string line = what + "\n";
  out_text(&c->out, line.c_str());
  c->faults++;
}

// pread leaves the descriptor's file offset alone, so earlier records can be fetched while a scan
// runs on the same descriptor. Records are encrypted on disk and must be decrypted before any
// comparison.
bool read_record(int fd, long slot, FILE_ZAP* rec) {
  if (pread(fd, rec, 175, static_cast<off_t>(slot) * 175) != 175) return false;
  decrypt(reinterpret_cast<char*>(rec), 175);
  return true;
}

// The key of rec at slot among the keys met so far in t: a repeat is kept with its path.
// rec is the record at slot, or nullptr to read it should a key of the same hash be met.
void note_key(int fd, PASS* p, RUN_KEYS* t, const FILE_ZAP* rec, uint64_t key, long slot,
              uint64_t path) {
  long first = run_key_first(t, key, static_cast<uint32_t>(slot), [&](long s) {
    FILE_ZAP other, mine;
    if (!rec && !read_record(fd, slot, &mine)) return false;
    return read_record(fd, s, &other) && same_key(other, rec ? *rec : mine);
  });
  if (first < 0) return;
  p->repeats.emplace_back(first, slot);
  p->repeat_paths.push_back(path);
}

// The run that ended: its path is counted, and marked when it was met in an earlier run.
void end_run(PASS* p) {
  if (p->run_len < 0) return;
  PATH_ENTRY* e = path_entry(&p->paths, p->run.path);
  if (e->seen && p->run.count > KEEP_AT_MOST) p->later_runs.push_back(p->run);
  if (!e->seen) e->first = p->run.first, e->stretch = p->stretch;
  e->seen = true;
  e->count += p->run.count;
  run_keys_clear(&p->run_keys);
  p->run_len = -1;
}

void check_record(int fd, PASS* p, const FILE_ZAP& r, long slot) {
  bool sound = record_sound(r);
  if (!sound) {
    std::string why = record_fault(r);
    if (!why.empty()) p->faults += "record " + std::to_string(slot) + ": " + why + "\n";
    p->nfaults += !why.empty();
  }
  int len = blnlen(r.path, 79);
  if (len != p->run_len || std::memcmp(r.path, p->run_path, static_cast<size_t>(len)) != 0) {
    end_run(p);
    p->run = {text_hash(r.path, static_cast<size_t>(len)), static_cast<uint32_t>(slot), 0, 0};
    p->run_later = path_entry(&p->paths, p->run.path)->seen;
    p->run_len = len;
    std::memcpy(p->run_path, r.path, 79);
  }
  p->run.end = static_cast<uint32_t>(slot) + 1;
  p->run.count++;
  int name_len = blnlen(r.name, 8);
  if (name_len == 2 && r.name[0] == '.' && r.name[1] == '.')
    path_entry(&p->paths, p->run.path)->backlink = true;
  else if (r.attr == ATTR_PART && r.name[0] != '.') {
    PATH_ENTRY* part = path_entry(&p->paths, part_hash(r));
    if (!part->is_part) part->is_part = true, part->part_slot = static_cast<uint32_t>(slot);
  }
  uint64_t key = sound ? sound_key_hash(r) : key_hash64(r);
  if (!p->run_later) return note_key(fd, p, &p->run_keys, &r, key, slot, p->run.path);
  // A run of a path met before is told apart with the path's other runs, at the end.
  if (p->run.count <= KEEP_AT_MOST)
    p->kept.push_back({p->run.path, static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(slot)});
  else if (p->run.count == KEEP_AT_MOST + 1)
    p->kept.resize(p->kept.size() - KEEP_AT_MOST); // a long run: read again instead
}

// The paths of a stretch, in order of their hashes, its table let go.
void sort_paths(PASS* p) {
  for (const PATH_ENTRY& e : p->paths.cells)
    if (e.hash) p->sorted.push_back(e);
  p->paths = PATH_TABLE{};
  std::sort(p->sorted.begin(), p->sorted.end(),
            [](const PATH_ENTRY& a, const PATH_ENTRY& b) { return a.hash < b.hash; });
}

// Slots first to end - 1, read in blocks.
void scan_stretch(int fd, long first, long end, PASS* p) {
  std::vector<unsigned char> block(REREAD_RECS * 175);
  FILE_ZAP r;
  for (long at = first; at < end && !p->failed; at += REREAD_RECS) {
    long n = std::min(REREAD_RECS, end - at);
    ssize_t got =
        pread(fd, block.data(), static_cast<size_t>(n) * 175, static_cast<off_t>(at) * 175);
    if (got != n * 175) {
      p->failed = true;
      break;
    }
    for (long k = 0; k < n; k++) {
      decrypt_record(reinterpret_cast<unsigned char*>(&r), block.data() + k * 175);
      if (r.deleted != '*') check_record(fd, p, r, at + k), p->live++;
    }
  }
  end_run(p);
  run_keys_free(&p->run_keys);
  sort_paths(p);
}

// The paths of all stretches as one list: a path they share has the first run of it in each
// later stretch as one more run.
void join_paths(const CHECK* c, std::vector<PASS>* passes, PASS* all) {
  size_t total = 0;
  for (const PASS& p : *passes) total += p.sorted.size();
  std::vector<PATH_ENTRY>& paths = all->sorted;
  paths.reserve(total);
  for (PASS& p : *passes) {
    paths.insert(paths.end(), p.sorted.begin(), p.sorted.end());
    p.sorted = {};
  }
  std::stable_sort(paths.begin(), paths.end(),
                   [](const PATH_ENTRY& a, const PATH_ENTRY& b) { return a.hash < b.hash; });
  size_t out = 0;
  for (size_t i = 0; i < paths.size(); out++) {
    PATH_ENTRY g = paths[i++];
    for (; i < paths.size() && paths[i].hash == g.hash; i++) {
      const PATH_ENTRY& e = paths[i];
      if (e.seen && g.seen)
        all->later_runs.push_back(
            {e.hash, e.first, static_cast<uint32_t>(stretch_end(*c, e.stretch)), OPEN_RUN});
      if (e.seen && !g.seen) g.first = e.first, g.stretch = e.stretch;
      g.seen |= e.seen;
      g.count += e.count;
      if (e.is_part && !g.is_part) g.is_part = true, g.part_slot = e.part_slot;
      g.backlink |= e.backlink;
    }
    paths[out] = g;
  }
  paths.resize(out);
}

// The rest of a stretch's finds joined to those of the stretches before it.
void join(PASS* all, PASS* p) {
  all->later_runs.insert(all->later_runs.end(), p->later_runs.begin(), p->later_runs.end());
  all->kept.insert(all->kept.end(), p->kept.begin(), p->kept.end());
  all->repeats.insert(all->repeats.end(), p->repeats.begin(), p->repeats.end());
  all->repeat_paths.insert(all->repeat_paths.end(), p->repeat_paths.begin(), p->repeat_paths.end());
  all->faults += p->faults;
  all->nfaults += p->nfaults;
  all->live += p->live;
  all->failed |= p->failed;
  *p = PASS{};
}

const PATH_ENTRY* find_path(const PASS& all, uint64_t hash) {
  auto it = std::lower_bound(all.sorted.begin(), all.sorted.end(), hash,
                             [](const PATH_ENTRY& e, uint64_t h) { return e.hash < h; });
  return &*it; // every path asked for was met
}

// Every slot, in as many stretches as there are processors to read them (at most STRETCHES,
// and one for a small catalog).
void scan_all(CHECK* c, long nslots) {
  unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
  long n = nslots < STRETCH_LEAST ? 1 : std::min<long>(STRETCHES, cpus);
  c->nslots = nslots;
  c->stretches = n;
  std::vector<PASS> passes(static_cast<size_t>(n));
  for (long t = 0; t < n; t++) passes[static_cast<size_t>(t)].stretch = static_cast<uint8_t>(t);
  std::vector<std::thread> threads;
  for (long t = 0; t < n; t++)
    threads.emplace_back(scan_stretch, c->fd, nslots * t / n, nslots * (t + 1) / n,
                         &passes[static_cast<size_t>(t)]);
  for (std::thread& t : threads) t.join();
  join_paths(c, &passes, &c->all);
  size_t kept = 0;
  for (const PASS& p : passes) kept += p.kept.size();
  c->all.kept.reserve(kept);
  for (PASS& p : passes) join(&c->all, &p);
}

// The keys of path (slot and hash, in slot order) from its runs read again and the keys kept.
// An open run stops at the first live record of another path.
bool path_keys(CHECK* c, uint64_t path, const std::vector<RUN>& runs, const KEPT_KEY* kept,
               size_t nkept, std::vector<std::pair<uint32_t, uint64_t>>* keys) {
  keys->clear();
  std::vector<FILE_ZAP> block(REREAD_RECS);
  for (const RUN& run : runs) {
    long end = run.end;
    for (long at = run.first; at < end; at += REREAD_RECS) {
      long n = std::min(REREAD_RECS, end - at);
      ssize_t got =
          pread(c->fd, block.data(), static_cast<size_t>(n) * 175, static_cast<off_t>(at) * 175);
      if (got != n * 175) return false;
      for (long k = 0; k < n; k++) {
        FILE_ZAP& r = block[static_cast<size_t>(k)];
        decrypt(reinterpret_cast<char*>(&r), 175);
        if (r.deleted == '*') continue;
        if (run.count == OPEN_RUN &&
            text_hash(r.path, static_cast<size_t>(blnlen(r.path, 79))) != path) {
          end = at; // the first run has ended
          break;
        }
        keys->emplace_back(static_cast<uint32_t>(at + k), key_hash64(r));
      }
    }
  }
  for (size_t k = 0; k < nkept; k++) keys->emplace_back(kept[k].slot, uint64_t{kept[k].tag} << 32);
  std::sort(keys->begin(), keys->end());
  return true;
}

// The paths met in more than one run: their keys told apart across all their runs, in slot
// order, in place of what their first runs found on their own.
bool recheck_scattered(CHECK* c) {
  PASS& all = c->all;
  std::vector<uint64_t> again;
  for (const RUN& r : all.later_runs) again.push_back(r.path);
  for (const KEPT_KEY& k : all.kept) again.push_back(k.path);
  std::sort(again.begin(), again.end());
  again.erase(std::unique(again.begin(), again.end()), again.end());
  if (again.empty()) return true;
  std::vector<std::pair<long, long>> kept_repeats;
  std::vector<uint64_t> kept_paths;
  for (size_t i = 0; i < all.repeats.size(); i++)
    if (!std::binary_search(again.begin(), again.end(), all.repeat_paths[i])) {
      kept_repeats.push_back(all.repeats[i]);
      kept_paths.push_back(all.repeat_paths[i]);
    }
  all.repeats = std::move(kept_repeats);
  all.repeat_paths = std::move(kept_paths);
  std::vector<RUN> runs = all.later_runs;
  for (uint64_t p : again) {
    const PATH_ENTRY* e = find_path(all, p);
    runs.push_back({p, e->first, static_cast<uint32_t>(stretch_end(*c, e->stretch)), OPEN_RUN});
  }
  auto by_path = [](const auto& a, const auto& b) {
    return a.path != b.path ? a.path < b.path : a.first < b.first;
  };
  std::sort(runs.begin(), runs.end(), by_path);
  std::sort(all.kept.begin(), all.kept.end(), [](const KEPT_KEY& a, const KEPT_KEY& b) {
    return a.path != b.path ? a.path < b.path : a.slot < b.slot;
  });
  RUN_KEYS table;
  std::vector<std::pair<uint32_t, uint64_t>> keys;
  size_t r = 0, k = 0;
  for (uint64_t path : again) {
    size_t r_end = r, k_end = k;
    while (r_end < runs.size() && runs[r_end].path == path) r_end++;
    while (k_end < all.kept.size() && all.kept[k_end].path == path) k_end++;
    std::vector<RUN> mine(runs.begin() + static_cast<long>(r),
                          runs.begin() + static_cast<long>(r_end));
    if (!path_keys(c, path, mine, all.kept.data() + k, k_end - k, &keys)) return false;
    for (const auto& [slot, key] : keys) note_key(c->fd, &all, &table, nullptr, key, slot, path);
    run_keys_clear(&table);
    r = r_end, k = k_end;
  }
  run_keys_free(&table);
  return true;
}

// Of the paths that no part makes, those whose last level is the NAME.EXT of a live item in the
// path before it (an archive's members), found in a second scan made only when such paths are
// there.
std::set<uint64_t> archive_places(CHECK* c,
                                  const std::vector<std::tuple<std::string, long, long>>& lost) {
  std::set<uint64_t> wanted, found;
  for (const auto& [path, first, count] : lost) wanted.insert(text_hash(path.data(), path.size()));
  if (wanted.empty()) return found;
  CAT_SCAN s;
  scan_open(&s, c->fd);
  FILE_ZAP r;
  while (scan_next(&s, &r)) {
    if (r.deleted == '*' || r.attr == ATTR_PART) continue;
    char level[12];
    int n = archive_level(r.name, r.ext, level);
    std::string place = text(r.path, 79) + "\\" + std::string(level, static_cast<size_t>(n));
    uint64_t h = text_hash(place.data(), place.size());
    if (wanted.count(h)) found.insert(h);
  }
  scan_close(&s);
  return found;
}

void report_structure(CHECK* c) {
  std::vector<std::pair<std::string, long>> lost_backlinks;
  std::vector<std::tuple<std::string, long, long>> lost_parts; // path, first record, count
  for (const PATH_ENTRY& e : c->all.sorted) {
    FILE_ZAP r;
    if (e.is_part && !e.backlink && read_record(c->fd, e.part_slot, &r))
      lost_backlinks.emplace_back(text(r.path, 79) + "\\" + text(r.name, 8), e.part_slot);
    if (e.seen && !e.is_part && read_record(c->fd, e.first, &r) && r.path[0] != ' ')
      lost_parts.emplace_back(text(r.path, 79), e.first, e.count);
  }
  std::sort(lost_backlinks.begin(), lost_backlinks.end());
  std::sort(lost_parts.begin(), lost_parts.end());
  for (const auto& [path, at] : lost_backlinks)
    fault(c, "part " + cp866_text_to_utf8(path) + " (record " + std::to_string(at) +
                 ") has no \"..\" record");
  std::set<uint64_t> archives = archive_places(c, lost_parts);
  for (const auto& [path, first, count] : lost_parts)
    if (!archives.count(text_hash(path.data(), path.size())))
      fault(c, std::to_string(count) + " records in " + cp866_text_to_utf8(path) +
                   ", a part that does not exist (first at record " + std::to_string(first) + ")");
}

void report_repeats(CHECK* c) {
  std::sort(c->all.repeats.begin(), c->all.repeats.end());
  for (size_t i = 0; i < c->all.repeats.size();) {
    long first = c->all.repeats[i].first;
    size_t j = i;
    while (j < c->all.repeats.size() && c->all.repeats[j].first == first) j++;
    size_t later = j - i;
    FILE_ZAP r;
    std::string key = read_record(c->fd, first, &r) ? key_text(r) : "?";
    std::string list = "records " + std::to_string(first);
    size_t named = std::min(later, NAMED_AT_MOST - 1);
    for (size_t k = 0; k < named; k++)
      list += (k + 1 == later ? " and " : ", ") + std::to_string(c->all.repeats[i + k].second);
    if (named < later) list += " and " + std::to_string(later - named) + " more";
    fault(c, list + " have the same path, name and extension " + key + "; only record " +
                 std::to_string(first) + " is ever found");
    i = j;
  }
}

// The faults found, or -1 after a read error.
long check_all(CHECK* c, const char* name) {
  struct stat st;
  if (fstat(c->fd, &st) == 0 && st.st_size % 175 != 0)
    fault(c, "torn tail: " + std::to_string(st.st_size % 175) + " bytes after record " +
                 std::to_string(st.st_size / 175));
  long slot = catalog_slots(c->fd);
  scan_all(c, slot);
  out_text(&c->out, c->all.faults.c_str());
  c->faults += c->all.nfaults;
  long live = c->all.live;
  if (c->all.failed || !recheck_scattered(c)) {
    std::fprintf(stderr, "tavorn-fbd: %s: read error\n", name);
    return -1;
  }
  report_structure(c);
  report_repeats(c);
  if (c->faults == 0)
    out_text(&c->out, (std::string(name) + ": " + std::to_string(slot) + " records, " +
                       std::to_string(live) + " live, no faults\n")
                          .c_str());
  return c->faults;
}

} // namespace

int check_catalog(const char* file) {
  // The tables grow and are let go as the stretches are read and joined: a large block goes
  // back to the system when freed, rather than staying in the heap of the thread that had it.
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  CHECK c;
  c.fd = open_for_reading(file, OPEN_SCAN_ONLY);
  if (c.fd < 0) return 1;
  out_open(&c.out, 1);
  long faults = check_all(&c, file);
  closef(c.fd);
  if (!out_close(&c.out)) {
    std::fprintf(stderr, "tavorn-fbd: standard output: %s\n", std::strerror(c.out.err));
    return 1;
  }
  return faults == 0 ? 0 : 1;
}
