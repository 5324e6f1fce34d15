// tavorn-fbd dump and load of a catalog of 1,000,000 records (TAVORN_BENCH_RECORDS to change
// it) against `LC_ALL=C sort --parallel=1` of the same CSV in the same run: rounds of the four
// in turn, the best of each, so that a busy moment of the machine weighs on all alike. The CSV
// is shaped as users' catalogs are: each part's items in no order, as a diskette lists them (a
// sorted file is no yardstick for sort, which does least on it). Dump's goal is half the CPU
// time of sort. Load makes 175 MB durable, a wait no CPU work shortens: its goal is an elapsed
// time of at most half sort's or 1.2 times what the disk alone takes to make the same bytes
// durable (dd with fsync, in the same rounds), whichever is larger.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Parts of 1,000 items with their ".." records, as a collector's catalog holds them: DOS names,
// a quarter of the notes in Cyrillic, one in eight holding a comma (so quoted), and boxes and
// disks as a volume label gives them.
void write_csv(const std::string& path, long n) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("path,name,ext,kind,date,time,size,box,disk,ndsk,note\n", f);
  static const char* const exts[] = {"EXE", "COM", "TXT", "DOC", "ZIP", "ARJ", "DAT", ""};
  long written = 0;
  for (long p = 0; written < n; p++) {
    std::fprintf(f, ",DISK%04ld,,part,1996-11-%02ld,09:15:00,0,,,0,\n", p, p % 28 + 1);
    if (++written < n) std::fprintf(f, "\\DISK%04ld,..,,part,1996-11-01,09:15:00,0,,,0,\n", p);
    written++;
    for (long k = 0; k < 998 && written < n; k++, written++) {
      long i = k * 389 % 998; // a fixed shuffle of the part's items: 389 is prime to 998
      const char* note = i % 4 == 0   ? "архив игр с BBS"
                         : i % 8 == 1 ? "\"shareware, 1994\""
                                      : "from the BBS";
      std::fprintf(f,
                   "\\DISK%04ld,F%06ld,%s,file,19%02ld-%02ld-%02ld,%02ld:%02ld:%02ld,%ld,BOX%02ld,"
                   "D%03ld,1,%s\n",
                   p, i, exts[i % 8], 90 + i % 10, i % 12 + 1, i % 28 + 1, i % 24, i % 60,
                   i % 30 * 2, i * 137 % 1000000, p % 100, i % 1000, note);
    }
  }
  std::fclose(f);
}

struct RUN {
  double wall_ms, cpu_ms;
  bool ok;
};

// One run of argv with stdout on the file out, started directly (no shell in the time).
RUN run(std::vector<std::string> argv, const char* out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> env_text = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  char* env[] = {env_text[0].data(), env_text[1].data(), nullptr};
  auto t = Clock::now();
  pid_t pid;
  RUN r{0, 0, false};
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), env) == 0) {
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    r.wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    auto ms = [](timeval v) { return v.tv_sec * 1e3 + v.tv_usec / 1e3; };
    r.cpu_ms = ms(u.ru_utime) + ms(u.ru_stime);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&fa);
  return r;
}

struct BEST {
  double wall = 1e30, cpu = 1e30;
  bool failed = false;
  void take(const RUN& r) {
    failed |= !r.ok;
    wall = std::min(wall, r.wall_ms);
    cpu = std::min(cpu, r.cpu_ms);
  }
};

bool same_file(const std::string& a, const std::string& b) {
  return run({"cmp", "-s", a, b}, "/dev/null").ok;
}

} // namespace

int main() {
  long n = 1000000;
  if (const char* e = std::getenv("TAVORN_BENCH_RECORDS")) n = std::atol(e);
  const char* tmp = std::getenv("TMPDIR");
  std::string dir_tmpl = std::string(tmp ? tmp : "/tmp") + "/tavorn-bench-XXXXXX";
  std::string dir = mkdtemp(dir_tmpl.data());
  std::string csv = dir + "/big.csv", base = dir + "/BASE.FBD", again = dir + "/AGAIN.FBD";
  std::string dumped = dir + "/dumped.csv";
  write_csv(csv, n);
  const std::string fbd = TAVORN_FBD_BIN;
  int failures = 0;
  if (!run({fbd, "load", csv, base}, "/dev/null").ok ||
      !run({fbd, "dump", base}, dumped.c_str()).ok || !same_file(csv, dumped)) {
    std::fprintf(stderr, "fbd_dump_load_bench: the CSV did not come back from load and dump\n");
    failures++;
  }
  BEST sort, dump, load, disk;
  std::string zeros = dir + "/ZEROS";
  std::error_code ec;
  std::string bytes = "count=" + std::to_string(std::filesystem::file_size(base, ec));
  for (int round = 0; round < 5; round++) {
    sort.take(run({"sort", "--parallel=1", csv}, "/dev/null"));
    dump.take(run({fbd, "dump", base}, "/dev/null"));
    std::filesystem::remove(again);
    load.take(run({fbd, "load", csv, again}, "/dev/null"));
    std::filesystem::remove(zeros);
    disk.take(run({"dd", "if=/dev/zero", "of=" + zeros, "bs=1M", bytes, "iflag=count_bytes",
                   "conv=fsync", "status=none"},
                  "/dev/null"));
  }
  std::filesystem::remove_all(dir);

  std::printf("tavorn-fbd dump and load of %ld records (best of 5, warm page cache):\n", n);
  std::printf("  %-28s %9s %9s\n", "", "CPU ms", "wall ms");
  std::printf("  %-28s %9.0f %9.0f\n", "LC_ALL=C sort --parallel=1", sort.cpu, sort.wall);
  auto cpu_goal = [&](const char* what, const BEST& b) {
    double ratio = b.cpu / sort.cpu;
    bool ok = ratio < 0.5 && !b.failed && !sort.failed;
    failures += !ok;
    std::printf("  %-28s %9.0f %9.0f   %.2f x sort, goal < 0.5 x sort%s (wall %.2f x sort)\n", what,
                b.cpu, b.wall, ratio, ok ? "  ok" : "  MISSED", b.wall / sort.wall);
  };
  cpu_goal("tavorn-fbd dump", dump);
  std::printf("  %-28s %9.0f %9.0f   the disk alone: wall %.2f x sort\n",
              "dd of as many bytes, fsync", disk.cpu, disk.wall, disk.wall / sort.wall);
  double limit = std::max(0.5 * sort.wall, 1.2 * disk.wall);
  bool load_ok = load.wall <= limit && !load.failed && !sort.failed && !disk.failed;
  failures += !load_ok;
  std::printf("  %-28s %9.0f %9.0f   wall %.2f x sort, %.2f x dd; goal <= %.0f ms (the larger of "
              "0.5 x sort and 1.2 x dd)%s\n",
              "tavorn-fbd load", load.cpu, load.wall, load.wall / sort.wall, load.wall / disk.wall,
              limit, load_ok ? "  ok" : "  MISSED");
  return failures ? 1 : 0;
}
