// tavorn-fbd add of a box of 300 labelled diskette images (1.44 MB) holding 20 archives each
// (10 zips, 5 ARJ and 5 LHA files of 6 members, made by zip, arj and lha), into a fresh catalog,
// their members stored under them, against `cat` of the same images in the same run, measured
// as the add benchmark measures: the best of five rounds of each. The goal: under 3 x cat.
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

constexpr int IMAGES = 300, ZIPS = 10, ARJS = 5, LHAS = 5, MEMBERS = 6, ROUNDS = 5;

// One image of 20 archives of 6 text files of 500 to 3,000 bytes, copied 300 times, each given
// its own label.
bool make_box(const std::string& dir, const std::string& box) {
  std::string src = dir + "/src", tmpl = dir + "/template.img";
  fs::create_directories(src);
  fs::create_directories(box);
  std::string cmd = "cd '" + src +
                    "' && for k in 1 2 3 4 5 6; do seq $k 2000 | head -c $((k * 500)) "
                    "> M$k.TXT; done && ";
  for (int i = 1; i <= ZIPS; i++) cmd += "zip -q -X Z" + std::to_string(i) + ".ZIP M*.TXT && ";
  for (int i = 1; i <= ARJS; i++)
    cmd += "arj a A" + std::to_string(i) + ".ARJ M*.TXT >/dev/null && ";
  for (int i = 1; i <= LHAS; i++)
    cmd += "lha aq L" + std::to_string(i) + ".LZH M*.TXT >/dev/null && ";
  cmd +=
      "mkfs.fat -C '" + tmpl + "' 1440 >/dev/null && mcopy -i '" + tmpl + "' *.ZIP *.ARJ *.LZH ::/";
  if (!sh(cmd)) return false;
  return labelled_copies(tmpl, box, IMAGES);
}

int failures = 0;

void report(const char* what, double ms, double goal, const char* goal_text) {
  report_goal(&failures, what, ms, goal, goal_text);
}

} // namespace

int main() {
  bench_tools_env();
  std::string dir = bench_dir("add-archives-bench");
  std::string base = dir + "/BASE.FBD", box = dir + "/box1";
  if (!make_box(dir, box)) {
    std::fprintf(stderr, "fbd_add_archives_bench: could not make the images\n");
    return 1;
  }
  std::vector<std::string> cat{"cat"};
  for (const auto& e : fs::directory_iterator(box)) cat.push_back(e.path().string());
  std::sort(cat.begin() + 1, cat.end());
  std::vector<std::string> add{TAVORN_FBD_BIN, "add", base, "S:\\BOX1", box};

  double cat_best = 1e18, add_best = 1e18, ms = 0;
  for (int k = 0; k < ROUNDS; k++) {
    if (run_timed(cat, &ms) != 0) {
      std::fprintf(stderr, "fbd_add_archives_bench: cat failed\n");
      return 1;
    }
    cat_best = std::min(cat_best, ms);
    fs::remove(base);
    if (run_timed(add, &ms) != 0) {
      std::fprintf(stderr, "fbd_add_archives_bench: tavorn-fbd add failed\n");
      return 1;
    }
    add_best = std::min(add_best, ms);
  }
  long records = static_cast<long>(fs::file_size(base) / 175);
  std::printf(
      "tavorn-fbd add: %d images of %d archives of %d members into a fresh catalog, best of "
      "%d\n",
      IMAGES, ZIPS + ARJS + LHAS, MEMBERS, ROUNDS);
  report("cat of the 300 images > /dev/null", cat_best, 0, "");
  report("tavorn-fbd add against 3 x cat", add_best, 3 * cat_best, "goal < 3 x cat");
  std::printf("  %-40s %9.2f x cat\n", "add / cat", add_best / cat_best);
  // The box's part and "..", each image's part and "..", its archives and their members; the
  // part of the diskettes' identities, its "..", and one identity a diskette.
  long want =
      2 + static_cast<long>(IMAGES) * (2 + (ZIPS + ARJS + LHAS) * (1 + MEMBERS)) + 2 + IMAGES;
  if (records != want) {
    std::printf("  the catalog holds %ld records, not %ld  MISSED\n", records, want);
    failures++;
  }
  fs::remove_all(dir);
  return failures ? 1 : 0;
}
