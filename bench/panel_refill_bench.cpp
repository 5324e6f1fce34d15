// Entering a part and leaving it again, as Enter does it (refill, sort, redraw), on a catalog of
// 1,000,000 records and on one of 10,000,000 (skipped with a message when the folder lacks the
// room), both made with tavorn-fbd load in the tree shape of bench_support.h. Goals: Enter into a
// part of 500 items under 2 ms and into one of 20 items under 0.5 ms at a million records, and
// within twice those at ten million.
#include "bench/bench_panels.h"
#include "bench/bench_support.h"
#include "bench/bench_timing.h"
#include "catalog/catalog_file.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

int failures = 0;

void report(const char* what, const std::vector<double>& ms, double goal) {
  double m = median(ms);
  bool ok = goal <= 0 || m < goal;
  failures += !ok;
  std::printf("  %-44s median %7.3f ms  max %7.3f ms", what, m,
              *std::max_element(ms.begin(), ms.end()));
  if (goal > 0) std::printf("  goal < %.1f ms%s", goal, ok ? "  ok" : "  MISSED");
  std::printf("\n");
}

void bar_to(int nt, int item) {
  while (inf[nt].cap + inf[nt].csp < item) down(nt);
  while (inf[nt].cap + inf[nt].csp > item) up(nt);
}

std::string bar_name(int nt) {
  std::string n(tab[nt][inf[nt].cap + inf[nt].csp].name, 8);
  return n.substr(0, n.find(' '));
}

double timed(void (*op)(int), int nt) {
  auto t = BenchClock::now();
  op(nt);
  return ms_since(t);
}

// In the group \G001: item 1 is a part of 500 items, item 2 one of 20 (".." is item 0).
struct ENTER_TIMES {
  std::vector<double> big, small, leave_big, leave_small;
};

ENTER_TIMES enter_and_leave(int runs) {
  std::memcpy(inf[1].path, "\\G001", 5);
  inf[1].cap = inf[1].csp = 0;
  fill_buff(1);
  show_tabl(1);
  activ_tabl(1);
  ENTER_TIMES t;
  for (int r = 0; r < runs; r++) {
    for (int item : {1, 2}) {
      bar_to(1, item);
      double in = timed(enter, 1);
      int load = inf[1].load;
      double out = timed(enter, 1); // the bar is on ".."
      if (load != (item == 1 ? TREE_BIG : TREE_SMALL) + 1 ||
          bar_name(1) != tree_part(500 + item - 1))
        std::printf("  unexpected: part %d listed %d items\n", item, load);
      (item == 1 ? t.big : t.small).push_back(in);
      (item == 1 ? t.leave_big : t.leave_small).push_back(out);
    }
  }
  return t;
}

// One catalog size: made, opened, measured, removed. Returns false when it could not be made.
bool run_size(long records, double scale, ENTER_TIMES* out) {
  std::string dir = bench_dir("panel-bench");
  std::string csv = dir + "/tree.csv", base = dir + "/BASE.FBD";
  double need = records * (175.0 + 90.0) + 64e6; // the catalog, the CSV beside it, and a margin
  if (free_bytes(dir) < need) {
    std::printf("catalog of %ld records: skipped, %s has %.0f MB free of the %.0f MB needed\n",
                records, dir.c_str(), free_bytes(dir) / 1e6, need / 1e6);
    std::filesystem::remove_all(dir);
    return false;
  }
  auto t = BenchClock::now();
  if (!write_tree_csv(csv, records) || !load_csv(csv, base)) {
    std::fprintf(stderr, "panel_refill_bench: could not make the catalog in %s\n", dir.c_str());
    std::filesystem::remove_all(dir);
    failures++;
    return false;
  }
  long bytes = static_cast<long>(std::filesystem::file_size(base));
  std::printf("catalog: %ld records, %ld bytes (made in %.1f s)\n", bytes / 175, bytes,
              ms_since(t) / 1000);
  lbuff = 175;
  t = BenchClock::now();
  fcfbd = openf(base.c_str());
  if (fcfbd < 0) {
    std::fprintf(stderr, "panel_refill_bench: %s\n", openf_error());
    failures++;
    return false;
  }
  std::printf("  %-44s %7.1f ms\n", "openf", ms_since(t));
  BenchPanels panels;
  init_inf(1);
  *out = enter_and_leave(41);
  report("Enter into a part of 500 items", out->big, 2 * scale);
  report("Enter into a part of 20 items", out->small, 0.5 * scale);
  report("leave a part of 500 (group of 500 parts)", out->leave_big, 0);
  report("leave a part of 20 (group of 500 parts)", out->leave_small, 0);
  std::vector<double> sort_ms;
  for (int r = 0; r < 15; r++) {
    std::reverse(tab[1], tab[1] + inf[1].load);
    auto s = BenchClock::now();
    sort_tabl(1);
    sort_ms.push_back(ms_since(s));
  }
  report("sort_tabl alone, 501 items in reverse order", sort_ms, 0);
  closef(fcfbd);
  fcfbd = -1;
  std::filesystem::remove_all(dir);
  return true;
}

} // namespace

int main() {
  ENTER_TIMES one, ten;
  run_size(1000000, 1, &one);
  if (run_size(10000000, 2, &ten) && !one.big.empty())
    std::printf("  10M / 1M: Enter 500 %.2f x, Enter 20 %.2f x\n",
                median(ten.big) / median(one.big), median(ten.small) / median(one.small));
  return failures ? 1 : 0;
}
