// The real tavorn in an 80 x 25 pseudo-terminal on a catalog of a million records: the CPU time
// the program spends from the key Enter in the Find window to the list of hits on the screen,
// for a name that 50 items have and for a text in the notes. Goal: under 100 ms of CPU (the
// median of five searches each; the worst is shown beside it).
#include "bench/find_catalog_csv.h"
#include "tests/e2e/vterm_terminal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// CPU time of the program's only thread so far, in milliseconds (its scheduler statistics).
double cpu_ms(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  in >> ns;
  return static_cast<double>(ns) / 1e6;
}

// One search from the Find window: both fields typed afresh, then Enter; the CPU time until the
// list's title shows. Esc closes the list again.
double search_cpu(VtermTerminal& t, const std::string& mask, const std::string& text,
                  const std::string& title) {
  t.send_key("Alt+F7");
  if (!t.wait_for_text("Name mask")) return -1;
  for (int k = 0; k < 12; k++) t.send_key("Del");
  t.send(mask);
  t.send_key("Tab");
  for (int k = 0; k < 20; k++) t.send_key("Del");
  t.send(text);
  t.settle(100);
  double before = cpu_ms(t.pid);
  t.send_key("Enter");
  if (!t.wait_for_text(title, 10000)) return -1;
  double spent = cpu_ms(t.pid) - before;
  t.send_key("Esc");
  t.wait_for_gone(title);
  t.settle(100);
  return spent;
}

} // namespace

int main() {
  ScratchDir dir;
  write_find_csv(dir.file("big.csv"), 1000000);
  std::string load = "cd '" + dir.path + "' && '" TAVORN_FBD_BIN "' load big.csv BASE.FBD";
  if (std::system(load.c_str()) != 0) return std::fprintf(stderr, "load failed\n"), 1;
  std::remove(dir.file("big.csv").c_str());
  TermOptions opt;
  opt.cwd = dir.path;
  VtermTerminal t({TAVORN_BIN}, opt);
  // The root holds a thousand parts, more than a table takes: the warning says so first.
  if (t.wait_for_text("to allocate more then", 10000)) t.send_key("Enter");
  if (!t.wait_for_text("10Quit", 10000)) {
    std::fprintf(stderr, "tavorn did not start:\n%s", describe_screen(t).c_str());
    return 1;
  }
  struct Case {
    const char* what;
    const char* mask;
    const char* text;
    const char* title;
  } cases[] = {
      {"name DOOM.EXE (50 hits)", "DOOM.EXE", "", " 50 items found "},
      {"text \"tax 1994\" in the notes (100 hits)", "*.*", "tax 1994", " 100 items found "},
  };
  int failures = 0;
  std::printf("CPU from Enter in the Find window to the list drawn (1,000,000 records):\n");
  for (const Case& c : cases) {
    std::vector<double> runs;
    for (int k = 0; k < 5; k++) {
      double ms = search_cpu(t, c.mask, c.text, c.title);
      if (ms < 0) {
        std::fprintf(stderr, "no list for %s:\n%s", c.what, describe_screen(t).c_str());
        return 1;
      }
      runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    bool ok = runs[2] < 100;
    failures += !ok;
    std::printf("  %-40s median %7.2f ms  worst %7.2f ms  goal < 100 ms  %s\n", c.what, runs[2],
                runs.back(), ok ? "ok" : "MISSED");
  }
  t.send_key("F10");
  t.send_key("Enter");
  t.wait_exit();
  return failures ? 1 : 0;
}
