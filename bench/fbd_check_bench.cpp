// tavorn-fbd check of catalogs of 1,000,000 and 10,000,000 records (TAVORN_BENCH_RECORDS for
// one size of its own), made with tavorn-fbd load from the tree of bench_support.h, against
// `cat BASE.FBD > /dev/null` in the same run: rounds of the two in turn, the best of each.
// Goals: at most 3 x cat in time and under 32 MB resident at every size.
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

struct RUN {
  double ms;
  long max_kb;
  bool ok;
};

// tavorn-fbd check with its report on /dev/null: wall time and peak resident memory.
RUN time_check(const std::string& base) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  std::string fbd = TAVORN_FBD_BIN;
  char* args[] = {fbd.data(), const_cast<char*>("check"), const_cast<char*>(base.c_str()), nullptr};
  auto t = BenchClock::now();
  pid_t pid;
  RUN r{0, 0, false};
  if (posix_spawn(&pid, args[0], &fa, nullptr, args, environ) == 0) {
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    r.ms = ms_since(t);
    r.max_kb = u.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&fa);
  return r;
}

// One size: false when a goal was missed or a step failed.
bool bench_size(const std::string& dir, long n) {
  std::string csv = dir + "/tree.csv", base = dir + "/BASE.FBD";
  std::filesystem::remove(base);
  std::string load = std::string(TAVORN_FBD_BIN) + " load " + csv + " " + base + " >/dev/null";
  if (!write_tree_csv(csv, n) || std::system(load.c_str()) != 0) {
    std::fprintf(stderr, "fbd_check_bench: the catalog of %ld records could not be made\n", n);
    return false;
  }
  std::filesystem::remove(csv);
  long records = static_cast<long>(std::filesystem::file_size(base) / 175);
  double cat = 1e30, check = 1e30;
  long max_kb = 0;
  bool ok = true;
  for (int round = 0; round < 5; round++) {
    double c = time_cat(base);
    RUN r = time_check(base);
    ok = ok && c >= 0 && r.ok;
    cat = std::min(cat, c);
    check = std::min(check, r.ms);
    max_kb = std::max(max_kb, r.max_kb);
  }
  double ratio = check / cat, mb = static_cast<double>(max_kb) / 1024;
  bool fast = ratio <= 3, small = mb < 32;
  std::printf("tavorn-fbd check of %ld records (best of 5, warm page cache):\n", records);
  std::printf("  %-26s %9.1f ms\n", "cat BASE.FBD > /dev/null", cat);
  std::printf("  %-26s %9.1f ms   %.2f x cat, goal <= 3 x cat%s\n", "tavorn-fbd check", check,
              ratio, fast ? "  ok" : "  MISSED");
  std::printf("  %-26s %9.1f MB   goal < 32 MB%s\n", "check's peak resident", mb,
              small ? "  ok" : "  MISSED");
  if (!ok) std::fprintf(stderr, "fbd_check_bench: cat or check failed\n");
  std::filesystem::remove(base);
  return ok && fast && small;
}

} // namespace

int main() {
  std::vector<long> sizes = {1000000, 10000000};
  if (const char* e = std::getenv("TAVORN_BENCH_RECORDS")) sizes = {std::atol(e)};
  std::string dir = bench_dir("check-bench");
  bool ok = true;
  for (long n : sizes) {
    if (free_bytes(dir) < static_cast<double>(n) * 300) {
      std::printf("tavorn-fbd check of %ld records: skipped, too little room in %s\n", n,
                  dir.c_str());
      continue;
    }
    ok = bench_size(dir, n) && ok;
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
