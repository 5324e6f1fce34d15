// The search of the whole catalog on a million records (TAVORN_BENCH_RECORDS to change it),
// made with tavorn-fbd load: a name that 50 items have and a text in the notes, each against
// `cat BASE.FBD > /dev/null` of the same file in the same run. Goal: at most 3 x cat.
#include "bench/bench_support.h"
#include "bench/find_catalog_csv.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_search.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct SEARCH_CASE {
  const char* what;
  const char* mask;
  const char* text;
  bool goal; // held to 3 x cat
  double best = 1e9;
  long found = 0;
};

int failures = 0;

void report(const char* what, double ms, double goal_ms, long found) {
  bool ok = goal_ms <= 0 || ms <= goal_ms;
  failures += !ok;
  std::printf("  %-44s %9.2f ms %8ld found", what, ms, found);
  if (goal_ms > 0) std::printf("  goal <= %.2f ms (3 x cat)  %s", goal_ms, ok ? "ok" : "MISSED");
  std::printf("\n");
}

} // namespace

int main() {
  long n = 1000000;
  if (const char* e = std::getenv("TAVORN_BENCH_RECORDS")) n = std::atol(e);
  const char* tmp = std::getenv("TMPDIR");
  std::string dir_tmpl = std::string(tmp ? tmp : "/tmp") + "/tavorn-find-bench-XXXXXX";
  std::string dir = mkdtemp(dir_tmpl.data());
  std::string csv = dir + "/big.csv", base = dir + "/BASE.FBD";
  write_find_csv(csv, n);
  std::string load = std::string(TAVORN_FBD_BIN) + " load '" + csv + "' '" + base + "'";
  if (std::system(load.c_str()) != 0) {
    std::fprintf(stderr, "find_bench: tavorn-fbd load failed\n");
    return 1;
  }
  std::filesystem::remove(csv);
  int fd = openf(base.c_str());
  if (fd < 0) {
    std::fprintf(stderr, "find_bench: %s\n", openf_error());
    return 1;
  }
  std::printf("catalog: %ld records\n", static_cast<long>(std::filesystem::file_size(base)) / 175);

  SEARCH_CASE cases[] = {
      {"name DOOM.EXE", "DOOM.EXE", "", true},
      {"text \"tax 1994\" (in the notes)", "*.*", "tax 1994", true},
      {"text \"box\" (in every box name)", "*.*", "box", false},
      {"text \"e\" (in most notes)", "*.*", "e", false},
      {"name *.* (every record, 10,000 kept)", "*.*", "", false},
  };
  // Rounds of cat and of each search in turn, the best of each, so that a busy moment of the
  // machine weighs on all alike.
  double cat_ms = 1e9;
  std::vector<SEARCH_HIT> hits;
  for (int round = 0; round < 9; round++) {
    double c = time_cat(base);
    if (c < 0) return std::fprintf(stderr, "find_bench: cat failed\n"), 1;
    cat_ms = std::min(cat_ms, c);
    for (SEARCH_CASE& sc : cases) {
      SEARCH_QUERY q;
      search_query(&q, sc.mask, sc.text);
      int failed = 0;
      auto t = BenchClock::now();
      sc.found = search_sorted(fd, &q, 10000, &hits, &failed);
      sc.best = std::min(sc.best, ms_since(t));
      if (failed) return std::fprintf(stderr, "find_bench: read error\n"), 1;
    }
  }
  closef(fd);
  std::printf("results (warm page cache, best of 9):\n");
  std::printf("  %-44s %9.2f ms\n", "cat BASE.FBD > /dev/null", cat_ms);
  for (const SEARCH_CASE& sc : cases) {
    report(sc.what, sc.best, sc.goal ? 3 * cat_ms : 0, sc.found);
    std::printf("  %-44s %9.2f x cat\n", "", sc.best / cat_ms);
  }
  if (n == 1000000 && (cases[0].found != 50 || cases[1].found != 100)) {
    std::printf("  unexpected: %ld and %ld found (50 and 100 made)\n", cases[0].found,
                cases[1].found);
    failures++;
  }
  std::filesystem::remove_all(dir);
  return failures ? 1 : 0;
}
