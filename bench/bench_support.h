// What the catalog benchmarks share: the clock, the `cat` yardstick, the free room of a folder,
// and a catalog shaped as a user's tree (root, groups of parts, parts of 500 and of 20 items)
// written as CSV and made with tavorn-fbd load.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double ms_since(BenchClock::time_point t) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - t).count();
}

// The exit status of argv run directly (no shell in the time) with its output on /dev/null,
// and how long it took in *ms.
inline int run_timed(const std::vector<std::string>& argv, double* ms) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  auto t = BenchClock::now();
  pid_t pid;
  int status = -1;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) == 0)
    waitpid(pid, &status, 0);
  *ms = ms_since(t);
  posix_spawn_file_actions_destroy(&fa);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A shell command's success.
inline bool sh(const std::string& cmd) {
  return std::system(cmd.c_str()) == 0;
}

// One run of cat with its output on /dev/null, started directly (no shell in the time); -1 when
// it failed.
inline double time_cat(const std::string& file) {
  double ms = 0;
  return run_timed({"cat", file}, &ms) == 0 ? ms : -1;
}

// mkfs.fat and mlabel found as root finds them, mtools without its drive checks.
inline void bench_tools_env() {
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (path + ":/usr/sbin:/sbin").c_str(), 1);
}

// `images` copies of the image tmpl in the folder box, disk001.img on, each labelled BOX1@@Dnnnn.
inline bool labelled_copies(const std::string& tmpl, const std::string& box, int images) {
  for (int i = 1; i <= images; i++) {
    char img[64], label[24];
    std::snprintf(img, sizeof img, "/disk%03d.img", i);
    std::snprintf(label, sizeof label, "BOX1@@D%04d", i);
    std::filesystem::copy_file(tmpl, box + img);
    if (!sh("mlabel -i '" + box + img + "' ::" + label)) return false;
  }
  return true;
}

// A timed line against its goal (none when goal is 0); *failures counts the goals missed.
inline void report_goal(int* failures, const char* what, double ms, double goal,
                        const char* goal_text) {
  bool ok = goal <= 0 || ms <= goal;
  *failures += !ok;
  std::printf("  %-40s %9.1f ms  %s%s\n", what, ms, goal_text,
              goal <= 0 ? ""
              : ok      ? "  ok"
                        : "  MISSED");
}

inline double free_bytes(const std::string& dir) {
  struct statvfs v;
  if (statvfs(dir.c_str(), &v) != 0) return 0;
  return static_cast<double>(v.f_bavail) * static_cast<double>(v.f_frsize);
}

// The tree: the root holds groups \Gnnn, each group 500 parts Pnnnnnn; the first part of every
// 24 holds 500 items, the others 20, so that about half the records lie in the large parts.
// Written in the order a catalog grows in: a part's record, its "..", then its items.
constexpr int TREE_PARTS_PER_GROUP = 500;
constexpr int TREE_BIG = 500, TREE_SMALL = 20;

inline int tree_part_items(long part) {
  return part % TREE_PARTS_PER_GROUP % 24 == 0 ? TREE_BIG : TREE_SMALL;
}

inline std::string tree_group(long part) {
  char b[24];
  std::snprintf(b, sizeof b, "G%03ld", part / TREE_PARTS_PER_GROUP);
  return b;
}

inline std::string tree_part(long part) {
  char b[24];
  std::snprintf(b, sizeof b, "P%06ld", part);
  return b;
}

// About n records (whole parts only); false when the file could not be written.
inline bool write_tree_csv(const std::string& name, long n) {
  std::FILE* f = std::fopen(name.c_str(), "w");
  if (!f) return false;
  std::fputs("path,name,ext,kind,date,time,size,box,disk,ndsk,note\n", f);
  long written = 0;
  for (long p = 0; written < n; p++) {
    std::string g = tree_group(p), part = tree_part(p);
    if (p % TREE_PARTS_PER_GROUP == 0) {
      std::fprintf(f, ",%s,,part,1996-02-11,09:15:00,0,,,0,\n", g.c_str());
      std::fprintf(f, "\\%s,..,,part,1996-02-11,09:15:00,0,,,0,\n", g.c_str());
      written += 2;
    }
    std::fprintf(f, "\\%s,%s,,part,1996-02-11,09:16:00,0,,,0,\n", g.c_str(), part.c_str());
    std::fprintf(f, "\\%s\\%s,..,,part,1996-02-11,09:16:00,0,,,0,\n", g.c_str(), part.c_str());
    written += 2;
    for (int i = tree_part_items(p) - 1; i >= 0; i--, written++)
      std::fprintf(f, "\\%s\\%s,F%05d,DAT,file,1996-02-11,09:17:00,%d,BOX%03ld,D%04d,1,note %d\n",
                   g.c_str(), part.c_str(), i, i * 100, p % 1000, i, i);
  }
  return std::fclose(f) == 0;
}

// Loads the CSV into the catalog with the catalog tool and removes the CSV.
inline bool load_csv(const std::string& csv, const std::string& base) {
  std::string cmd = std::string(TAVORN_FBD_BIN) + " load '" + csv + "' '" + base + "'";
  bool ok = std::system(cmd.c_str()) == 0;
  std::remove(csv.c_str());
  return ok;
}

// A fresh folder for a benchmark's files, under TMPDIR or /tmp.
inline std::string bench_dir(const char* what) {
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp ? tmp : "/tmp") + "/tavorn-" + what + "-XXXXXX";
  return mkdtemp(tmpl.data());
}
