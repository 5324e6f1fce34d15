// Listing the root of the same 1.44 MB diskette kept raw, as ImageDisk, gzipped and zipped, each
// listing opening the image afresh (a raw image read in place, the others decoded into memory
// in a child process). The goal for each archive format: under twice the raw listing plus what
// turning it into a raw image takes with the usual tool (dsktrans, gzip -d), in the same run.
#include "bench/bench_panels.h"
#include "bench/bench_timing.h"
#include "diskette/drive_media.h"
#include "diskette/drives.h"
#include "panels/panel_model.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

int sh(const std::string& cmd) {
  return std::system(cmd.c_str());
}

// 150 files of text-like contents (some 1.1 MB in all) in the root of a fresh 1.44 MB image.
bool make_diskette() {
  return sh("mkfs.fat -C disk.img 1440 >/dev/null && mkdir -p files && cd files && i=1; "
            "while [ $i -le 150 ]; do seq $i 1500 | head -c 7500 > F$i.TXT; i=$((i+1)); done && "
            "mcopy -i ../disk.img ./* ::/ && cd .. && rm -rf files") == 0;
}

// The root of drive A listed into panel 0 from a medium opened afresh.
void list_root() {
  drives_release();
  fill_buff(0);
}

} // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "tavorn-archive-bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  if (!make_diskette() || sh("dsktrans -otype imd disk.img disk.imd >/dev/null 2>&1") ||
      sh("gzip -c disk.img > disk.img.gz") ||
      sh("python3 -c 'import zipfile; z = zipfile.ZipFile(\"disk.zip\", \"w\", "
         "zipfile.ZIP_DEFLATED); z.write(\"disk.img\", \"DISK.IMG\"); z.close()'"))
    return std::fprintf(stderr, "could not make the images\n"), 1;

  BenchPanels panels;
  inf[0].drive = 'A';
  std::memset(inf[0].path, ' ', sizeof inf[0].path);
  std::memset(inf[0].label, ' ', sizeof inf[0].label);
  struct Format {
    const char* what;
    const char* file;
    const char* to_raw;
  };
  const Format formats[] = {
      {"ImageDisk", "disk.imd", "dsktrans -otype raw disk.imd back.img >/dev/null 2>&1"},
      {"gzip", "disk.img.gz", "gzip -dc disk.img.gz > back.img"},
      {"zip", "disk.zip", "gzip -dc < disk.zip > back.img"},
  };
  const int runs = 100;
  drive_map('A', "disk.img");
  list_root();
  std::printf("raw: %d items\n", inf[0].load);
  double raw = measure("tavorn: list the root of the raw image", runs, list_root);
  bool met = inf[0].load == 150;
  for (const Format& f : formats) {
    drive_map('A', f.file);
    list_root();
    bool same = inf[0].load == 150;
    char what[80];
    std::snprintf(what, sizeof what, "tavorn: list the root of the %s image", f.what);
    double ours = measure(what, runs, list_root);
    std::snprintf(what, sizeof what, "%s", f.to_raw);
    what[58] = 0;
    double convert = measure(what, runs, [&] { sh(f.to_raw); });
    double goal = 2 * raw + convert;
    bool ok = same && ours < goal;
    std::printf("  %s: %.3f ms against a goal of %.3f ms (%d items): %s\n\n", f.what, ours, goal,
                inf[0].load, ok ? "met" : "MISSED");
    met = met && ok;
  }
  drive_map('A', "");
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  std::printf("goal (each under 2 x raw + its conversion to raw): %s\n", met ? "met" : "MISSED");
  return met ? 0 : 1;
}
