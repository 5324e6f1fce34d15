// Enter on a zip of 500 members on a 1.44 MB diskette image, as a DISK table does it (the file
// read through the image, told an archive, listed in the decoding child, the panel filled),
// from a medium opened afresh, against `unzip -l` of the same zip in the same run. The goal:
// at most half of unzip's time.
#include "bench/bench_panels.h"
#include "bench/bench_support.h"
#include "bench/bench_timing.h"
#include "diskette/drive_media.h"
#include "diskette/drives.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr int MEMBERS = 500, ROUNDS = 200;

int sh(const std::string& cmd) {
  return std::system(cmd.c_str());
}

// 500 files of 200 to 700 bytes in a zip, alone on a fresh image.
bool make_zip() {
  return sh("mkdir -p files && cd files && i=1; while [ $i -le 500 ]; do "
            "seq $i $((i + 100)) | head -c $((200 + i)) > F$i.TXT; i=$((i+1)); done && "
            "zip -q -X ../GAME.ZIP F*.TXT && cd .. && rm -rf files && "
            "mkfs.fat -C disk.img 1440 >/dev/null && mcopy -i disk.img GAME.ZIP ::/") == 0;
}

// One run of argv with its output on /dev/null; its time in ms, or -1.
double time_run(const char* const* argv) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  auto t = BenchClock::now();
  pid_t pid;
  int status = 0;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return -1;
  waitpid(pid, &status, 0);
  double ms = ms_since(t);
  posix_spawn_file_actions_destroy(&fa);
  return status == 0 ? ms : -1;
}

} // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "tavorn-archive-enter-bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  if (!make_zip()) return std::fprintf(stderr, "could not make the zip\n"), 1;
  BenchPanels panels;
  inf[0].drive = 'A';
  inf[0].nr = rows - 6;
  inf[0].flagm = PF_CREATED | PF_SHOWN;
  std::memset(inf[0].label, ' ', sizeof inf[0].label);
  drive_map('A', "disk.img");

  const char* unzip[] = {"unzip", "-l", "GAME.ZIP", nullptr};
  std::vector<double> ours, theirs;
  bool listed = true;
  for (int r = 0; r < ROUNDS; r++) {
    double u = time_run(unzip);
    if (u < 0) return std::fprintf(stderr, "unzip -l failed\n"), 1;
    theirs.push_back(u);
    std::memset(inf[0].path, ' ', sizeof inf[0].path);
    drives_release();
    fill_buff(0);
    for (int i = 0; i < inf[0].load; i++)
      if (std::memcmp(tab[0][i].name, "game    zip", 11) == 0) inf[0].csp = i;
    inf[0].cap = 0;
    drives_release();
    auto t = BenchClock::now();
    enter(0);
    ours.push_back(ms_since(t));
    listed = listed && inf[0].load == MEMBERS + 1;
  }
  double m_ours = median(ours), m_theirs = median(theirs);
  std::printf("Enter on a zip of %d members on a diskette image, median of %d:\n", MEMBERS, ROUNDS);
  std::printf("  tavorn: Enter                 %8.3f ms (%d items)\n", m_ours, inf[0].load);
  std::printf("  unzip -l of the same zip      %8.3f ms\n", m_theirs);
  std::printf("  Enter / unzip -l              %8.3f\n", m_ours / m_theirs);
  bool met = listed && m_ours <= 0.5 * m_theirs;
  std::printf("goal (at most 0.5 x unzip -l, every member listed): %s\n", met ? "met" : "MISSED");
  drive_map('A', "");
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return met ? 0 : 1;
}
