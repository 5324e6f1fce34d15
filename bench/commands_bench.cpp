// Copy and Delete of 575 selected items (all that a part's table of 576 holds besides its "..")
// against catalogs of 100,000 and 1,000,000 records: each run copies them from a DISK table into
// the part \BENCH (notes declined with " All ", the stores under their progress windows, the
// refill of the target) and deletes them again from there (both confirmations, every record
// marked, the refills). Pauses take no time on the in-memory console. Goal: each command under
// 1 s; the exit status is 1 when missed.
#include "app/startup.h"
#include "bench/bench_timing.h"
#include "catalog/catalog_file.h"
#include "commands/commands.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"
#include "platform/memory_console.h"
#include "screen/video.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int ITEMS = 575;
constexpr double GOAL_MS = 1000;
constexpr uint16_t K_ENTER = 0x1C0D, K_RIGHT = 0x4D00;

// Parts \P0000 .. of 499 items and a ".." each, their own records in \ALL; and the empty part
// \BENCH at the root.
void write_csv(const std::string& name, long records) {
  std::FILE* f = std::fopen(name.c_str(), "w");
  std::fputs("path,name,ext,kind,date,time,size,box,disk,ndsk,note\n", f);
  std::fputs(
      ",BENCH,,part,1999-12-31,23:59:58,0,,,0,\n\\BENCH,..,,part,1999-12-31,23:59:58,0,,,0,\n", f);
  int parts = static_cast<int>(records / 500);
  long n = 0;
  for (int p = 0; p < parts && n < records; p++, n++)
    std::fprintf(f, "\\ALL,P%04d,,part,1999-12-31,23:59:58,0,,,0,\n", p);
  for (int p = 0; n < records; p = (p + 1) % parts) {
    std::fprintf(f, "\\P%04d,..,,part,1999-12-31,23:59:58,0,,,0,\n", p);
    n++;
    for (int i = 0; i < 499 && n < records; i++, n++)
      std::fprintf(f, "\\P%04d,F%07d,TXT,file,2003-01-05,10:47:00,%d,BOX%03d,D%04d,1,note %d\n", p,
                   i, i * 100, p % 1000, i, i);
  }
  std::fclose(f);
}

// The left panel: drive A: listing 575 files, all selected, active; the right one the part
// \BENCH of the catalog.
void diskette_selected() {
  INFO_STRU& a = inf[0];
  a.drive = 'A';
  a.nr = rows - 6;
  std::memcpy(a.label, "BOX1  DSK1 ", 11);
  std::memset(a.path, ' ', sizeof a.path);
  for (int i = 0; i < ITEMS; i++) {
    ITEM_STRU& it = tab[0][i];
    std::memset(&it, ' ', sizeof it);
    char name[9];
    std::snprintf(name, sizeof name, "f%07d", i);
    std::memcpy(it.name, name, 8);
    std::memcpy(it.ext, "dat", 3);
    it.attr = ATTR_FILE;
    it.date.w = 0x1CA3;
    it.time.w = 0x74A0;
    it.size = 1000 + i;
    it.color = COLOR_SELECTED;
    std::memcpy(it.box, a.label, 6);
    std::memcpy(it.disk, a.label + 6, 5);
    it.ndsk = 1;
  }
  a.load = a.sel = ITEMS;
  a.cap = a.csp = 0;
  a.flagm |= PF_CREATED;
  show_tabl(0);
  std::memcpy(inf[1].path, "\\BENCH", 6);
  inf[1].drive = 'S';
  passiv_tabl(1);
  activ_tabl(0);
}

// The left panel on \BENCH with every item selected, active.
void catalog_selected() {
  INFO_STRU& a = inf[0];
  a.drive = 'S';
  a.nr = rows - 10;
  std::memset(a.path, ' ', sizeof a.path);
  std::memcpy(a.path, "\\BENCH", 6);
  a.cap = a.csp = 0;
  fill_buff(0);
  a.sel = 0;
  for (int i = 0; i < a.load; i++)
    if (tab[0][i].attr != ATTR_PART) tab[0][i].color = COLOR_SELECTED, a.sel++; // not ".."
  show_tabl(0);
  activ_tabl(0);
}

// The files a panel lists: its items but the part's "..".
int files_in(int nt) {
  int n = 0;
  for (int i = 0; i < inf[nt].load; i++) n += tab[nt][i].attr != ATTR_PART;
  return n;
}

double timed(void (*command)(int)) {
  auto t0 = std::chrono::steady_clock::now();
  command(0);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Three copies and deletions on a catalog of `records`; false when a goal was missed.
bool run(long records) {
  namespace fs = std::filesystem;
  fs::remove("BASE.FBD");
  write_csv("big.csv", records);
  std::string cmd = std::string(TAVORN_FBD_BIN) + " load big.csv BASE.FBD";
  if (std::system(cmd.c_str()) != 0) return std::fprintf(stderr, "load failed\n"), false;
  fs::remove("big.csv");
  memcon_install();
  int mode;
  if (!start_tavorn(&mode)) return false;
  std::vector<double> copy_ms, delete_ms;
  int listed = 0, left = -1;
  for (int r = 0; r < 3; r++) {
    diskette_selected();
    memcon_key(K_ENTER); // the destination accepted
    memcon_key(K_RIGHT); // " All " to the first note question
    memcon_key(K_ENTER);
    copy_ms.push_back(timed(key_f5));
    listed = files_in(1);
    catalog_selected();
    memcon_key(K_ENTER); // " Delete "
    memcon_key(K_ENTER); // " Ok "
    delete_ms.push_back(timed(key_f8));
    left = files_in(0);
  }
  stop_tavorn(mode);
  std::printf("%8ld records: copy of %d items median %7.1f ms, delete median %7.1f ms "
              "(listed %d after the copy, %d after the delete)\n",
              records, ITEMS, median(copy_ms), median(delete_ms), listed, left);
  bool ok =
      listed == ITEMS && left == 0 && median(copy_ms) < GOAL_MS && median(delete_ms) < GOAL_MS;
  if (!ok)
    std::printf("  MISSED: goal under %.0f ms for each, all %d listed then none\n", GOAL_MS, ITEMS);
  return ok;
}

} // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "tavorn-commands-bench";
  fs::create_directories(dir);
  fs::current_path(dir);
  bool ok = run(100000);
  ok = run(1000000) && ok;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
