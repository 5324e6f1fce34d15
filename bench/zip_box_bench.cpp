// tavorn-fbd add of a box of diskette images packed in one zip: 250 and 1,000 members (360 KB
// images made with mkfs.fat), against the same images as a folder. Goal: a member costs what it
// costs in a small zip, so that the run grows with the members and not with their square: the
// time per member of the 1,000 within 1.5 x that of the 250.
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int ROUNDS = 3;

// n labelled images in folder `box`, and the zip `zip` of them.
bool make_box(const std::string& dir, const std::string& box, const std::string& zip, int n) {
  std::string tmpl = dir + "/template.img";
  if (!fs::exists(tmpl) && !sh("mkfs.fat -C '" + tmpl + "' 360 >/dev/null && echo x >'" + dir +
                               "/A.TXT' && mcopy -i '" + tmpl + "' '" + dir + "/A.TXT' ::/"))
    return false;
  fs::create_directories(box);
  for (int i = 1; i <= n; i++) {
    char img[32];
    std::snprintf(img, sizeof img, "/disk%04d.img", i);
    fs::copy_file(tmpl, box + img);
  }
  return sh("cd '" + box + "' && zip -q -1 '" + zip + "' *.img");
}

// The best of ROUNDS runs of add of `what` into a new catalog, in ms.
double best_add(const std::string& dir, const std::string& what) {
  double best = 1e18;
  for (int k = 0; k < ROUNDS; k++) {
    fs::remove(dir + "/BASE.FBD");
    auto t = BenchClock::now();
    std::string cmd = std::string(TAVORN_FBD_BIN) + " add '" + dir + "/BASE.FBD' 'S:\\B' '" + what +
                      "' >/dev/null";
    if (!sh(cmd)) return -1;
    best = std::min(best, ms_since(t));
  }
  return best;
}

} // namespace

int main() {
  bench_tools_env();
  std::string dir = bench_dir("zip-box-bench");
  double per[2] = {0, 0};
  const int sizes[2] = {250, 1000};
  std::printf("tavorn-fbd add of a zip of diskette images, best of %d\n", ROUNDS);
  for (int s = 0; s < 2; s++) {
    std::string box = dir + "/box" + std::to_string(sizes[s]);
    std::string zip = dir + "/box" + std::to_string(sizes[s]) + ".zip";
    if (!make_box(dir, box, zip, sizes[s])) {
      std::fprintf(stderr, "zip_box_bench: could not make the images\n");
      return 1;
    }
    double zipped = best_add(dir, zip), folder = best_add(dir, box);
    if (zipped < 0 || folder < 0) {
      std::fprintf(stderr, "zip_box_bench: tavorn-fbd add failed\n");
      return 1;
    }
    per[s] = zipped / sizes[s];
    std::printf("  %4d members: zip %9.1f ms (%.2f ms a member), folder %9.1f ms\n", sizes[s],
                zipped, per[s], folder);
  }
  bool ok = per[1] <= 1.5 * per[0];
  std::printf("  %-40s %9.2f x  goal < 1.5 x  %s\n", "a member of 1,000 against one of 250",
              per[1] / per[0], ok ? "ok" : "MISSED");
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
