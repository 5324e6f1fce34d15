// Choosing a drive and listing a 2.88 MB image made with mtools in a temporary folder: its root
// of 224 entries (full: the label, the directory BIG and 222 files) and BIG, a directory of 600
// files that fills the table to its 576 items and shows warning 0. Each is timed through the
// program's own path (the drive dialog, the test read, the label search, the listing, the sort
// and the drawing) against mdir on the same image in the same run; the goal is to be no slower
// than mdir, whose time includes starting a process (also shown alone, as /bin/true).
#include "base/work_counts.h"
#include "bench/bench_panels.h"
#include "bench/bench_timing.h"
#include "diskette/drive_media.h"
#include "diskette/drives.h"
#include "drive_ui/panel_source.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "platform/console.h"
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

constexpr uint16_t K_ENTER = 0x1C0D, K_RIGHT = 0x4D00;

int sh(const std::string& cmd) {
  return std::system(cmd.c_str());
}

// n files NAME1.TXT .. NAMEn.TXT copied into dir of the image.
bool fill(const std::string& img, const std::string& dir, const char* name, int n) {
  std::string cmd = "mkdir -p files && cd files && rm -f ./* && i=1; while [ $i -le " +
                    std::to_string(n) + " ]; do echo $i > " + name + "$i.TXT; i=$((i+1)); done" +
                    " && mcopy -i ../" + img + " ./* ::/" + dir + " && cd .. && rm -rf files";
  return sh(cmd) == 0;
}

} // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "tavorn-disk-bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  // 14 root sectors hold 224 entries.
  if (sh("mformat -C -f 2880 -r 14 -v BENCH@DSK01 -i disk.img :: && mmd -i disk.img ::BIG") ||
      !fill("disk.img", "", "R", 222) || !fill("disk.img", "BIG", "F", 600))
    return std::fprintf(stderr, "could not make the image\n"), 1;
  drive_map('A', "disk.img");
  console_on_present(drives_release); // as the program's start-up does

  BenchPanels panels;
  for (int p = 0; p < 2; p++) {
    inf[p].drive = 'S';
    std::memset(inf[p].path, ' ', sizeof inf[p].path);
    inf[p].xb = 40 * p;
  }

  // Alt+F1, " A ": the dialog, the test read, the label, the listing, the sort, the drawing.
  auto choose_root = [] {
    memcon_key(K_RIGHT);
    memcon_key(K_ENTER);
    alt_F(0);
  };
  choose_root();
  console_present(); // the screen shown: the drive is let go, as when the user looks
  uint64_t opens = counted_work().drive_opens;
  choose_root();
  if (work_counted)
    std::printf("root: %d items, label \"%.11s\", the image opened %d time(s) for one choice\n",
                inf[0].load, inf[0].label, static_cast<int>(counted_work().drive_opens - opens));
  else
    std::printf(
        "root: %d items, label \"%.11s\" (the opens are counted with TAVORN_COUNT_WORK=ON)\n",
        inf[0].load, inf[0].label);
  auto list_big = [] {
    std::memcpy(inf[0].path, "\\BIG", 4);
    memcon_key(K_ENTER); // warning 0's " Ok "
    inf[0].load = inf[0].cap = inf[0].csp = 0;
    draw_tabl(0);
    fill_buff(0);
    show_tabl(0);
    activ_tabl(0);
    console_present();
  };
  list_big();
  std::printf("BIG: %d items (of 600 files and \"..\")\n\n", inf[0].load);

  const int runs = 200;
  double ours_root = measure("tavorn: choose drive A, list and draw the root (224)", runs,
                             [&] { choose_root(), console_present(); });
  double ours_big = measure("tavorn: list and draw BIG (600, table full at 576)", runs, list_big);
  double mdir_root = measure("mdir -i disk.img :: (a process)", runs,
                             [] { sh("mdir -i disk.img :: >/dev/null"); });
  double mdir_big = measure("mdir -i disk.img ::BIG (a process)", runs,
                            [] { sh("mdir -i disk.img ::BIG >/dev/null"); });
  double spawn =
      measure("/bin/true (starting a process through the shell)", runs, [] { sh("/bin/true"); });
  std::printf("\nmdir's own work, start-up taken away: root %.3f ms, BIG %.3f ms\n",
              mdir_root - spawn, mdir_big - spawn);

  drive_map('A', "");
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  bool met = ours_root <= mdir_root && ours_big <= mdir_big;
  std::printf("goal (no slower than mdir): %s\n", met ? "met" : "MISSED");
  return met ? 0 : 1;
}
