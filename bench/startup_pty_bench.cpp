// Start-up of the real tavorn in a pseudo-terminal on a catalog of 1,000,000 records (the tree
// shape of bench_support.h, made with tavorn-fbd load; TAVORN_BENCH_RECORDS to change it): the
// time from starting the program to its first full frame on the terminal, against
// `cat BASE.FBD > /dev/null` in the same run. Goal: at most 3 x cat.
#include "bench/bench_support.h"
#include "tests/e2e/vterm_terminal.h"

#include <algorithm>
#include <filesystem>

namespace {

// The frame is complete once the key bar and the first and last items shown are there.
bool first_frame(VtermTerminal& t, const std::string& last) {
  return t.wait_until(
      [&] {
        std::string s = t.screen_text();
        return s.find("10Quit") != std::string::npos && s.find(last) != std::string::npos &&
               s.find("G000") != std::string::npos;
      },
      20000);
}

} // namespace

int main() {
  long records = 1000000;
  if (const char* e = std::getenv("TAVORN_BENCH_RECORDS")) records = std::atol(e);
  // The page shows 42 items: the root's groups up to G041, or as many as there are.
  long parts = 0;
  for (long written = 0; written < records; parts++)
    written += (parts % TREE_PARTS_PER_GROUP == 0 ? 2 : 0) + 2 + tree_part_items(parts);
  long groups = (parts + TREE_PARTS_PER_GROUP - 1) / TREE_PARTS_PER_GROUP;
  std::string last = tree_group((std::min(groups, 42L) - 1) * TREE_PARTS_PER_GROUP);
  std::string dir = bench_dir("startup-bench");
  std::string csv = dir + "/tree.csv", base = dir + "/BASE.FBD";
  if (!write_tree_csv(csv, records) || !load_csv(csv, base)) {
    std::fprintf(stderr, "startup_pty_bench: could not make the catalog\n");
    return 1;
  }
  long bytes = static_cast<long>(std::filesystem::file_size(base));
  std::printf("catalog: %ld records, %ld bytes\n", bytes / 175, bytes);
  double cat_ms = 1e9, frame_ms = 1e9;
  for (int run = 0; run < 7; run++) {
    cat_ms = std::min(cat_ms, time_cat(base));
    TermOptions opt;
    opt.cwd = dir;
    auto t = BenchClock::now();
    VtermTerminal term({TAVORN_BIN}, opt);
    if (!first_frame(term, last)) {
      std::fprintf(stderr, "startup_pty_bench: no first frame:\n%s", describe_screen(term).c_str());
      return 1;
    }
    frame_ms = std::min(frame_ms, ms_since(t));
    term.settle(50);
    term.send_key("F10");
    term.send_key("Enter");
    term.wait_exit();
  }
  std::filesystem::remove_all(dir);
  bool ok = frame_ms <= 3 * cat_ms;
  std::printf("  %-34s %8.1f ms\n", "cat BASE.FBD > /dev/null", cat_ms);
  std::printf("  %-34s %8.1f ms  %.2f x cat, goal <= 3 x cat%s\n", "start to first full frame",
              frame_ms, frame_ms / cat_ms, ok ? "  ok" : "  MISSED");
  return ok ? 0 : 1;
}
