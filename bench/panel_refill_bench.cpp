// Refilling and redrawing a panel from a catalog of 1,000,000 records: the catalog is made with
// tavorn-fbd load in a temporary folder (and removed after), then each run scans the whole file
// (fill_buff), sorts what belongs to the panel's part, and draws the panel as a refill after a
// command does.
#include "bench/bench_panels.h"
#include "bench/bench_timing.h"
#include "catalog/catalog_file.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "platform/memory_console.h"
#include "screen/video.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr long RECORDS = 1000000;
// \P0000 .. \P1999, each holding 499 items and its ".."; their own records lie in \ALL, which
// no panel lists, so the root stays within a table.
constexpr int PARTS = 2000;

// Items are written in reverse name order, so the sort of a part moves every entry it inserts.
void write_csv(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "w");
  std::fputs("path,name,ext,kind,date,time,size,box,disk,ndsk,note\n", f);
  long n = 0;
  for (int p = 0; p < PARTS && n < RECORDS; p++, n++)
    std::fprintf(f, "\\ALL,P%04d,,part,1999-12-31,23:59:58,0,,,0,\n", p);
  for (int p = 0; n < RECORDS; p = (p + 1) % PARTS) {
    std::fprintf(f, "\\P%04d,..,,part,1999-12-31,23:59:58,0,,,0,\n", p);
    n++;
    for (int i = 498; i >= 0 && n < RECORDS; i--, n++)
      std::fprintf(f, "\\P%04d,F%07d,TXT,file,2003-01-05,10:47:00,%d,BOX%03d,D%04d,1,note %d\n", p,
                   i, i * 100, p % 1000, i, i);
  }
  std::fclose(f);
}

} // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "tavorn-panel-bench";
  fs::create_directories(dir);
  fs::current_path(dir);
  {
    fs::remove("BASE.FBD");
    write_csv("big.csv");
    std::string cmd = std::string(TAVORN_FBD_BIN) + " load big.csv BASE.FBD";
    if (std::system(cmd.c_str()) != 0) return std::fprintf(stderr, "load failed\n"), 1;
    fs::remove("big.csv");
  }
  lbuff = 175;
  fcfbd = openf("BASE.FBD");
  if (fcfbd < 0) return std::fprintf(stderr, "open: %s\n", openf_error()), 1;
  BenchPanels panels;
  init_inf(1);
  std::printf("catalog: %ld records, %ld bytes\n", RECORDS, RECORDS * 175L);

  auto refill_redraw = [] {
    inf[1].load = inf[1].sel = inf[1].cap = inf[1].csp = 0;
    fill_buff(1);
    show_tabl(1);
    activ_tabl(1);
  };
  std::memcpy(inf[1].path, "\\P0777", 6);
  refill_redraw();
  std::printf("part \\P0777 lists %d items\n", inf[1].load);
  measure("part of 500 items: fill_buff (scan + sort)", 15, [] { fill_buff(1); });
  measure("part of 500 items: fill_buff + show_tabl + activ_tabl", 15, refill_redraw);
  measure("sort_tabl alone, 500 items in reverse order", 15, [] {
    std::reverse(tab[1], tab[1] + inf[1].load);
    sort_tabl(1);
  });
  closef(fcfbd);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
