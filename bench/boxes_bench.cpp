// The Boxes window's figures and the duplicates on a million records (TAVORN_BENCH_RECORDS to
// change it), made with tavorn-fbd load: 12 boxes of 250 diskettes, each diskette's files in
// its own part and one part below it (written a directory at a time, as add and Copy write
// them), one file in ten a copy of a file on other diskettes.
// Each against `cat BASE.FBD > /dev/null` of the same file in the same run. Goals: the figures
// (one pass, as the window opens) at most 2 x cat, the duplicates at most 3 x cat; the catalog
// tool's stats and dups, a process each with its own open, are shown beside them.
#include "bench/bench_support.h"
#include "catalog/box_figures.h"
#include "catalog/catalog_file.h"
#include "catalog/duplicates.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int BOXES = 12, DISKS_PER_BOX = 250;

bool write_boxes_csv(const std::string& name, long n) {
  std::FILE* f = std::fopen(name.c_str(), "w");
  if (!f) return false;
  std::fputs("path,name,ext,kind,date,time,size,box,disk,ndsk,note\n", f);
  long disks = BOXES * DISKS_PER_BOX, per_disk = std::max(1L, n / disks - 4);
  for (int b = 0; b < BOXES; b++) {
    std::fprintf(f, ",BOX%02d,,part,1996-02-11,09:15:00,0,,,0,\n", b);
    std::fprintf(f, "\\BOX%02d,..,,part,1996-02-11,09:15:00,0,,,0,\n", b);
    for (int d = 0; d < DISKS_PER_BOX; d++) {
      long disk = b * DISKS_PER_BOX + d;
      std::fprintf(f, "\\BOX%02d,DSK%03d,,part,1996-02-11,09:15:00,0,,,0,\n", b, d);
      std::fprintf(f, "\\BOX%02d\\DSK%03d,..,,part,1996-02-11,09:15:00,0,,,0,\n", b, d);
      std::fprintf(f, "\\BOX%02d\\DSK%03d,SUB,,part,1996-02-11,09:15:00,0,,,0,\n", b, d);
      std::fprintf(f, "\\BOX%02d\\DSK%03d\\SUB,..,,part,1996-02-11,09:15:00,0,,,0,\n", b, d);
      for (long k = 0; k < per_disk; k++) {
        const char* sub = k < per_disk / 3 ? "\\SUB" : ""; // written a directory at a time
        if (k % 10 == 0) // a copy of one of 5,000 files kept on many diskettes
          std::fprintf(f,
                       "\\BOX%02d\\DSK%03d%s,C%05ld,EXE,file,1994-03-01,10:00:00,%ld,BOX%02d,"
                       "D%04ld,1,\n",
                       b, d, sub, (disk * 7 + k) % 5000, 1000 + (disk * 7 + k) % 5000, b, disk);
        else
          std::fprintf(f,
                       "\\BOX%02d\\DSK%03d%s,F%05ld,DAT,file,1995-%02ld-11,09:17:00,%ld,BOX%02d,"
                       "D%04ld,1,note %ld\n",
                       b, d, sub, k, 1 + k % 12, k * 37 + disk, b, disk, k);
      }
    }
  }
  return std::fclose(f) == 0;
}

int failures = 0;

void report(const char* what, double ms, double cat_ms, double times) {
  bool ok = times <= 0 || ms <= times * cat_ms;
  failures += !ok;
  std::printf("  %-40s %9.2f ms %6.2f x cat", what, ms, ms / cat_ms);
  if (times > 0) std::printf("  goal <= %.0f x cat  %s", times, ok ? "ok" : "MISSED");
  std::printf("\n");
}

double time_tool(const std::string& args) {
  std::string cmd = std::string(TAVORN_FBD_BIN) + " " + args + " >/dev/null";
  auto t = BenchClock::now();
  int st = std::system(cmd.c_str());
  double ms = ms_since(t);
  return WIFEXITED(st) && WEXITSTATUS(st) <= 1 ? ms : -1;
}

} // namespace

int main() {
  long n = 1000000;
  if (const char* e = std::getenv("TAVORN_BENCH_RECORDS")) n = std::atol(e);
  std::string dir = bench_dir("boxes");
  std::string csv = dir + "/boxes.csv", base = dir + "/BASE.FBD";
  if (!write_boxes_csv(csv, n) || !load_csv(csv, base)) {
    std::fprintf(stderr, "boxes_bench: the catalog could not be made\n");
    return 1;
  }
  int fd = openf_read(base.c_str(), OPEN_SCAN_ONLY);
  if (fd < 0) {
    std::fprintf(stderr, "boxes_bench: %s\n", openf_error());
    return 1;
  }
  std::printf("catalog: %ld records\n", static_cast<long>(std::filesystem::file_size(base)) / 175);
  // Rounds of each in turn, the best of each, so that a busy moment weighs on all alike.
  double cat_ms = 1e9, fig_ms = 1e9, dup_ms = 1e9, stats_ms = 1e9, dups_ms = 1e9;
  CATALOG_FIGURES f;
  std::vector<DUP_GROUP> groups;
  for (int round = 0; round < 7; round++) {
    double c = time_cat(base);
    if (c < 0) return std::fprintf(stderr, "boxes_bench: cat failed\n"), 1;
    cat_ms = std::min(cat_ms, c);
    auto t = BenchClock::now();
    if (!catalog_figures(fd, &f)) return std::fprintf(stderr, "boxes_bench: read error\n"), 1;
    fig_ms = std::min(fig_ms, ms_since(t));
    t = BenchClock::now();
    if (!catalog_duplicates(fd, &groups)) return std::fprintf(stderr, "boxes_bench: read\n"), 1;
    dup_ms = std::min(dup_ms, ms_since(t));
    stats_ms = std::min(stats_ms, time_tool("stats '" + base + "' --disks"));
    dups_ms = std::min(dups_ms, time_tool("dups '" + base + "'"));
  }
  closef(fd);
  std::printf("results (warm page cache, best of 7): %zu boxes, %zu diskettes, %ld files, %zu "
              "files kept more than once\n",
              f.boxes.size(), f.disks.size(), f.total.files, groups.size());
  std::printf("  %-40s %9.2f ms\n", "cat BASE.FBD > /dev/null", cat_ms);
  report("figures (the Boxes window's pass)", fig_ms, cat_ms, 2);
  report("duplicates", dup_ms, cat_ms, 3);
  report("tavorn-fbd stats --disks (process)", stats_ms, cat_ms, 0);
  report("tavorn-fbd dups (process)", dups_ms, cat_ms, 0);
  std::filesystem::remove_all(dir);
  return failures ? 1 : 0;
}
