// The catalog's speed and memory on a catalog of a million records (TAVORN_BENCH_RECORDS to
// change it), made with tavorn-fbd load: a full scan against `cat BASE.FBD > /dev/null` in the
// same run, find and insert against their 1 ms goal, the peak memory of an open, a scan and a
// find (the whole index), and the open of catalogs whose records all share one key (one name, or
// all-zero bytes as a crash leaves them) against the open of the ordinary one.
#include "base/blank_strings.h"
#include "bench/bench_support.h"
#include "catalog/catalog_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = BenchClock;

constexpr int ITEMS_PER_PART = 998;

std::string part_name(long p) {
  char b[24];
  std::snprintf(b, sizeof b, "P%05ld", p);
  return b;
}

std::string item_name(long i) {
  char b[24];
  std::snprintf(b, sizeof b, "F%07ld", i);
  return b;
}

// Parts at the root, each with its ".." and ITEMS_PER_PART items, up to n records.
void write_csv(const std::string& path, long n) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("path,name,ext,kind,date,time,size,box,disk,ndsk,note\n", f);
  long written = 0;
  for (long p = 0; written < n; p++) {
    std::string part = part_name(p);
    std::fprintf(f, ",%s,,part,1994-05-03,14:36:00,0,,,0,\n", part.c_str());
    if (++written < n) std::fprintf(f, "\\%s,..,,part,1994-05-03,14:36:00,0,,,0,\n", part.c_str());
    written++;
    for (long i = 0; i < ITEMS_PER_PART && written < n; i++, written++)
      std::fprintf(f, "\\%s,%s,DAT,file,1994-05-03,14:37:52,%ld,BOX%02ld,D%03ld,1,note %ld\n",
                   part.c_str(), item_name(i).c_str(), i * 37, p % 100, i % 1000, i);
  }
  std::fclose(f);
}

FILE_ZAP key(const std::string& path, const std::string& name, const std::string& ext) {
  FILE_ZAP r;
  clear_buff(&r, 175);
  std::memcpy(r.path, path.data(), std::min<size_t>(79, path.size()));
  std::memcpy(r.name, name.data(), std::min<size_t>(8, name.size()));
  std::memcpy(r.ext, ext.data(), std::min<size_t>(3, ext.size()));
  r.drive = 'S';
  r.attr = 0x20;
  r.ndsk = 1;
  return r;
}

// One full scan: every record delivered, the live ones counted.
long scan_all(int fd) {
  CAT_SCAN s;
  scan_open(&s, fd);
  long n = 0;
  while (scan_next(&s, &inbuff)) n += inbuff.deleted != '*';
  scan_close(&s);
  return n;
}

// One full scan with a path compare, as the panel fill once did it: the live records of one part.
long scan_part(int fd, const FILE_ZAP& part) {
  CAT_SCAN s;
  scan_open(&s, fd);
  long n = 0;
  while (scan_next(&s, &inbuff)) n += inbuff.deleted != '*' && blncmp(inbuff.path, part.path, 79);
  scan_close(&s);
  return n;
}

// n records that all share one key: each one the same place and name with its own size, or (with
// zeros set) every byte zero, as blocks zeroed by a crash read back.
bool write_one_key(const std::string& file, long n, bool zeros) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  std::vector<unsigned char> block(1024 * 175);
  for (long done = 0; done < n;) {
    long k = std::min(1024L, n - done);
    for (long i = 0; i < k && !zeros; i++) {
      FILE_ZAP r = key("\\SAME", "FILE", "DAT");
      r.size = static_cast<int32_t>(done + i);
      scramble(reinterpret_cast<unsigned char*>(&r), 175);
      std::memcpy(&block[static_cast<size_t>(i) * 175], &r, 175);
    }
    std::fwrite(block.data(), 175, static_cast<size_t>(k), f);
    done += k;
  }
  return std::fclose(f) == 0;
}

struct OPEN_MS {
  double open, with_keys;
};

// The best of three opens of a catalog in ms: openf alone (the parts and the deleted slots), and
// openf with a first find, which builds the key table too; -1 when it cannot be opened.
OPEN_MS best_open(const std::string& file, const FILE_ZAP& want) {
  OPEN_MS best{1e9, 1e9};
  for (int k = 0; k < 3; k++) {
    auto t = Clock::now();
    int fd = openf(file.c_str());
    if (fd < 0) return {-1, -1};
    best.open = std::min(best.open, ms_since(t));
    FILE_ZAP w = want, got;
    if (find(fd, &got, &w, lbuff) != 1) std::printf("  unexpected: the key is not found\n");
    best.with_keys = std::min(best.with_keys, ms_since(t));
    closef(fd);
  }
  return best;
}

struct OPS {
  double mean_us, max_us;
};

template <class F> OPS time_ops(int count, F op) {
  double total = 0, worst = 0;
  for (int k = 0; k < count; k++) {
    auto t = Clock::now();
    op(k);
    double us = ms_since(t) * 1000;
    total += us;
    worst = std::max(worst, us);
  }
  return {total / count, worst};
}

int failures = 0;

void report(const char* what, double value, const char* unit, double goal, const char* goal_text) {
  bool ok = goal <= 0 || (value >= 0 && value <= goal);
  failures += !ok;
  std::printf("  %-34s %10.3f %-3s %s%s\n", what, value, unit, goal_text,
              goal <= 0 ? ""
              : ok      ? "  ok"
                        : "  MISSED");
}

// Run in a fresh process so that nothing of the benchmark's own memory is counted; the find
// builds the key table, so that the whole index is counted.
int child_open_and_scan(const char* file) {
  int fd = openf(file);
  if (fd < 0) return 1;
  long n = scan_part(fd, key("\\P00001", "", ""));
  FILE_ZAP want = key("\\P00001", item_name(5), "DAT"), got;
  n += find(fd, &got, &want, lbuff);
  closef(fd);
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%ld %ld\n", u.ru_maxrss, n);
  return 0;
}

double peak_kb_of_child(const char* self, const std::string& file) {
  std::string cmd = std::string(self) + " --open-and-scan '" + file + "'";
  std::FILE* p = popen(cmd.c_str(), "r");
  long kb = -1, n = 0;
  if (p && std::fscanf(p, "%ld %ld", &kb, &n) != 2) kb = -1;
  if (p) pclose(p);
  return static_cast<double>(kb);
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--open-and-scan") == 0)
    return child_open_and_scan(argv[2]);
  long n = 1000000;
  if (const char* e = std::getenv("TAVORN_BENCH_RECORDS")) n = std::atol(e);
  std::string dir = bench_dir("catalog-bench");
  std::string csv = dir + "/big.csv", base = dir + "/BASE.FBD";

  auto t = Clock::now();
  write_csv(csv, n);
  double csv_ms = ms_since(t);
  t = Clock::now();
  std::string load = std::string(TAVORN_FBD_BIN) + " load '" + csv + "' '" + base + "'";
  if (std::system(load.c_str()) != 0) {
    std::fprintf(stderr, "catalog_bench: tavorn-fbd load failed\n");
    return 1;
  }
  double load_ms = ms_since(t);
  std::filesystem::remove(csv);
  long bytes = static_cast<long>(std::filesystem::file_size(base));
  std::printf("catalog: %ld records, %ld bytes (CSV written in %.0f ms, loaded in %.0f ms)\n",
              bytes / 175, bytes, csv_ms, load_ms);

  OPEN_MS normal = best_open(base, key("\\P00001", item_name(5), "DAT"));
  int fd = openf(base.c_str());
  if (fd < 0) {
    std::fprintf(stderr, "catalog_bench: %s\n", openf_error());
    return 1;
  }
  // Rounds of cat and of the scan in turn, the best of each, so that a busy moment of the
  // machine weighs on both alike.
  double cat_ms = 1e9, scan_best = 1e9, fill_best = 1e9;
  long in_part = 0, live = 0;
  for (int k = 0; k < 9; k++) {
    double c = time_cat(base);
    if (c < 0) {
      std::fprintf(stderr, "catalog_bench: cat failed\n");
      return 1;
    }
    cat_ms = std::min(cat_ms, c);
    t = Clock::now();
    live = scan_all(fd);
    scan_best = std::min(scan_best, ms_since(t));
    t = Clock::now();
    in_part = scan_part(fd, key("\\P00001", "", ""));
    fill_best = std::min(fill_best, ms_since(t));
  }
  long parts = (n + ITEMS_PER_PART + 1) / (ITEMS_PER_PART + 2);
  std::mt19937 rng(42);
  std::vector<FILE_ZAP> hits, misses;
  for (int k = 0; k < 10000; k++) {
    long p = static_cast<long>(rng() % static_cast<unsigned>(std::max(1L, parts - 1)));
    long i = static_cast<long>(rng() % ITEMS_PER_PART);
    std::string path = "\\";
    path += part_name(p); // appended, not concatenated: GCC 12 warns falsely on the latter
    hits.push_back(key(path, item_name(i), "DAT"));
    misses.push_back(key(path, item_name(i), "DOC"));
  }
  long found = 0;
  FILE_ZAP first = hits[0]; // the key table is built at the first find, timed on its own above
  find(fd, &inbuff, &first, lbuff);
  OPS hit = time_ops(
      10000, [&](int k) { found += find(fd, &inbuff, &hits[static_cast<size_t>(k)], lbuff); });
  OPS miss = time_ops(
      10000, [&](int k) { found += find(fd, &inbuff, &misses[static_cast<size_t>(k)], lbuff); });
  OPS append = time_ops(1000, [&](int k) {
    outbuff = key("\\NEW", item_name(k), "NEW");
    insert(fd, &inbuff, &outbuff, lbuff);
  });
  // Deleting a record in the middle and inserting one, which takes that slot back.
  OPS reuse = time_ops(1000, [&](int k) {
    outbuff = hits[static_cast<size_t>(k)];
    if (find(fd, &inbuff, &outbuff, lbuff)) delete_rec(fd, &inbuff, lbuff);
    outbuff = key("\\REUSED", item_name(k), "NEW");
    insert(fd, &inbuff, &outbuff, lbuff);
  });
  closef(fd);
  double peak_kb = peak_kb_of_child(argv[0], base);
  std::string shaped = dir + "/SHAPED.FBD";
  OPEN_MS one_key{-1, -1}, zeros{-1, -1};
  FILE_ZAP zero_key;
  std::memset(&zero_key, 0, sizeof zero_key);
  if (write_one_key(shaped, n, false)) one_key = best_open(shaped, key("\\SAME", "FILE", "DAT"));
  if (write_one_key(shaped, n, true)) zeros = best_open(shaped, zero_key);
  std::filesystem::remove(shaped);

  std::printf("results (warm page cache):\n");
  report("cat BASE.FBD > /dev/null", cat_ms, "ms", 0, "");
  report("full scan", scan_best, "ms", 2 * cat_ms, "goal <= 2 x cat");
  std::printf("  %-34s %10.2f x cat (%ld live records)\n", "scan / cat", scan_best / cat_ms, live);
  report("full scan + path compare", fill_best, "ms", 0, "");
  std::printf("  %-34s %10.2f x cat (%ld records in \\P00001)\n", "scan + compare / cat",
              fill_best / cat_ms, in_part);
  report("openf (parts, deleted slots)", normal.open, "ms", 0, "");
  report("openf + first find (whole index)", normal.with_keys, "ms", 0, "");
  report("first find (builds the key table)", normal.with_keys - normal.open, "ms", 0, "");
  report("find, present (mean)", hit.mean_us, "us", 1000, "goal < 1 ms");
  report("find, present (worst)", hit.max_us, "us", 0, "");
  report("find, absent (mean)", miss.mean_us, "us", 1000, "goal < 1 ms");
  report("find, absent (worst)", miss.max_us, "us", 0, "");
  report("insert at the end (mean)", append.mean_us, "us", 1000, "goal < 1 ms");
  report("insert at the end (worst)", append.max_us, "us", 0, "");
  report("find + delete + insert (mean)", reuse.mean_us, "us", 1000, "goal < 1 ms (3 ops)");
  report("peak memory, open + scan + find", peak_kb / 1024, "MB", 16, "goal < 16 MB");
  const struct {
    const char* what;
    OPEN_MS ms;
  } shapes[] = {{"every record one key", one_key}, {"every record all zeros", zeros}};
  for (const auto& shape : shapes) {
    std::printf("  %s:\n", shape.what);
    report("  openf", shape.ms.open, "ms", 2 * normal.open, "goal <= 2 x ordinary");
    report("  openf + first find", shape.ms.with_keys, "ms", 2 * normal.with_keys,
           "goal <= 2 x ordinary");
    std::printf("  %-34s %10.2f x and %.2f x the ordinary catalog\n", "",
                shape.ms.open / normal.open, shape.ms.with_keys / normal.with_keys);
  }
  if (found != 10000 + 0) std::printf("  unexpected: %ld of 10000 present keys found\n", found);
  std::filesystem::remove_all(dir);
  return failures ? 1 : 0;
}
