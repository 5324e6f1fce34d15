// tavorn-fbd add of a box of 300 labelled diskette images (1.44 MB, 100 files each, made with
// mkfs.fat and mtools) into a catalog of a million records shaped as a user's tree
// (TAVORN_BENCH_RECORDS to change it), against `cat` of the same images in the same run: goals
// under 2 s in all and under 3 x cat.
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int IMAGES = 300, FILES = 100, ROUNDS = 5;

// One image of 100 files of 97 to 9,700 bytes, copied 300 times, each given its own label.
bool make_box(const std::string& dir, const std::string& box) {
  std::string files = dir + "/files", tmpl = dir + "/template.img";
  fs::create_directories(files);
  fs::create_directories(box);
  for (int i = 1; i <= FILES; i++) {
    char name[32];
    std::snprintf(name, sizeof name, "/F%04d.DAT", i);
    std::FILE* f = std::fopen((files + name).c_str(), "wb");
    for (int k = 0; k < i * 97; k++) std::fputc('a' + k % 26, f);
    std::fclose(f);
  }
  if (!sh("mkfs.fat -C '" + tmpl + "' 1440 >/dev/null && mcopy -i '" + tmpl + "' '" + files +
          "'/* ::/"))
    return false;
  return labelled_copies(tmpl, box, IMAGES);
}

// The catalog as it was before the run, written through to the disk, so that the run's own
// flush does not pay for the copy.
bool fresh_catalog(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  int fd = open(to.c_str(), O_RDWR);
  bool ok = fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

int failures = 0;

void report(const char* what, double ms, double goal, const char* goal_text) {
  report_goal(&failures, what, ms, goal, goal_text);
}

} // namespace

int main() {
  bench_tools_env();
  long n = 1000000;
  if (const char* e = std::getenv("TAVORN_BENCH_RECORDS")) n = std::atol(e);
  std::string dir = bench_dir("add-bench");
  std::string pristine = dir + "/OLD.FBD", base = dir + "/BASE.FBD", box = dir + "/box1";
  if (!write_tree_csv(dir + "/old.csv", n) || !load_csv(dir + "/old.csv", pristine) ||
      !make_box(dir, box)) {
    std::fprintf(stderr, "fbd_add_bench: could not make the catalog or the images\n");
    return 1;
  }
  std::vector<std::string> cat{"cat"};
  for (const auto& e : fs::directory_iterator(box)) cat.push_back(e.path().string());
  std::sort(cat.begin() + 1, cat.end());
  std::vector<std::string> add{TAVORN_FBD_BIN, "add", base, "S:\\BOX1", box};

  // Rounds of cat and of the add in turn, the best of each, so that a busy moment of the
  // machine weighs on both alike.
  double cat_best = 1e18, add_best = 1e18, ms = 0;
  std::vector<double> adds;
  for (int k = 0; k < ROUNDS; k++) {
    if (run_timed(cat, &ms) != 0) {
      std::fprintf(stderr, "fbd_add_bench: cat failed\n");
      return 1;
    }
    cat_best = std::min(cat_best, ms);
    if (!fresh_catalog(pristine, base) || run_timed(add, &ms) != 0) {
      std::fprintf(stderr, "fbd_add_bench: tavorn-fbd add failed\n");
      return 1;
    }
    add_best = std::min(add_best, ms);
    adds.push_back(ms);
  }
  long grown = static_cast<long>((fs::file_size(base) - fs::file_size(pristine)) / 175);
  std::sort(adds.begin(), adds.end());
  long had = static_cast<long>(fs::file_size(pristine) / 175);
  std::printf("tavorn-fbd add: %d images of %d files into %ld records (%ld records added), best "
              "of %d\n",
              IMAGES, FILES, had, grown, ROUNDS);
  report("cat of the 300 images > /dev/null", cat_best, 0, "");
  report("tavorn-fbd add", add_best, 2000, "goal < 2 s");
  report("tavorn-fbd add, median", adds[adds.size() / 2], 0, "");
  report("tavorn-fbd add against 3 x cat", add_best, 3 * cat_best, "goal < 3 x cat");
  std::printf("  %-40s %9.2f x cat\n", "add / cat", add_best / cat_best);
  // The box's part and "..", each image's part, ".." and files; the part of the diskettes'
  // identities, its "..", and one identity a diskette.
  long want = 2 + static_cast<long>(IMAGES) * (FILES + 2) + 2 + IMAGES;
  if (grown != want) {
    std::printf("  the catalog grew by %ld records, not %ld  MISSED\n", grown, want);
    failures++;
  }
  fs::remove_all(dir);
  return failures ? 1 : 0;
}
