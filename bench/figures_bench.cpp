// The boxes' and diskettes' figures on the Find benchmarks' catalog (a million records,
// TAVORN_BENCH_RECORDS to change it), where each part's files lie on a thousand diskettes and
// each diskette's files in about ten parts, so the record before seldom shares the diskette.
// Against `cat BASE.FBD > /dev/null` of the same file in the same run; goal at most 2 x cat.
#include "bench/bench_support.h"
#include "bench/find_catalog_csv.h"
#include "catalog/box_figures.h"
#include "catalog/catalog_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main() {
  long n = 1000000;
  if (const char* e = std::getenv("TAVORN_BENCH_RECORDS")) n = std::atol(e);
  std::string dir = bench_dir("figures");
  std::string csv = dir + "/find.csv", base = dir + "/BASE.FBD";
  write_find_csv(csv, n);
  if (!load_csv(csv, base)) {
    std::fprintf(stderr, "figures_bench: the catalog could not be made\n");
    return 1;
  }
  int fd = openf_read(base.c_str(), OPEN_SCAN_ONLY);
  if (fd < 0) {
    std::fprintf(stderr, "figures_bench: %s\n", openf_error());
    return 1;
  }
  // Rounds of the two in turn, the best of each, so that a busy moment weighs on both alike.
  double cat_ms = 1e9, fig_ms = 1e9;
  CATALOG_FIGURES f;
  for (int round = 0; round < 7; round++) {
    double c = time_cat(base);
    if (c < 0) return std::fprintf(stderr, "figures_bench: cat failed\n"), 1;
    cat_ms = std::min(cat_ms, c);
    auto t = BenchClock::now();
    if (!catalog_figures(fd, &f)) return std::fprintf(stderr, "figures_bench: read error\n"), 1;
    fig_ms = std::min(fig_ms, ms_since(t));
  }
  closef(fd);
  bool ok = fig_ms <= 2 * cat_ms;
  std::printf("figures of %ld records (warm page cache, best of 7): %zu boxes, %zu diskettes, "
              "%ld files, %ld parts\n",
              n, f.boxes.size(), f.disks.size(), f.total.files, f.total.parts);
  std::printf("  %-40s %9.2f ms\n", "cat BASE.FBD > /dev/null", cat_ms);
  std::printf("  %-40s %9.2f ms %6.2f x cat  goal <= 2 x cat  %s\n", "figures (one pass)", fig_ms,
              fig_ms / cat_ms, ok ? "ok" : "MISSED");
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
