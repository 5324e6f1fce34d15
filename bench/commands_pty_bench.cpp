// Copy (F5) and Delete (F8) of the 575 files of a full diskette, the real tavorn in a
// pseudo-terminal on a catalog of 1,000,000 records (TAVORN_BENCH_RECORDS to change it), its
// pauses included: each command's keys typed at once, as a user who knows the questions types
// them, and the time from the first key to the screen settled on the command's end (the copies
// all listed in the catalog's panel, or none left). Goal: under 1.5 s each, in the median of
// three runs; the exit status is 1 when missed.
#include "bench/bench_support.h"
#include "bench/bench_timing.h"
#include "tests/e2e/vterm_terminal.h"

#include <filesystem>
#include <vector>

namespace {

constexpr int ITEMS = 575; // a part's table of 576 holds them and ".."
constexpr double GOAL_MS = 1500;

// The diskette's own rows of the catalog's [DISKS] part, as cataloguing it once writes them.
// With them ahead of the parts, the copies are the last records of the file, as in a catalog
// that already knows the diskette: a part filled to the table's last entry with records after
// it in the file would warn that the table is full.
std::string identity_rows(const std::string& dir) {
  std::string fbd = TAVORN_FBD_BIN;
  std::string cmd = "cd '" + dir + "' && " + fbd +
                    " add ONCE.FBD 'S:\\ONCE' disk.img >/dev/null && " + fbd +
                    " dump ONCE.FBD | grep -F -e ',[DISKS],' -e '\\[DISKS],'; rm -f ONCE.FBD";
  std::string rows;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, p)) rows += line;
    pclose(p);
  }
  return rows;
}

// The root holds the diskette's identity, \ALL, the parts \ALL\P0000 ... of 499 items each (their
// own records in \ALL), and the empty part \BENCH that the copies go into.
bool write_csv(const std::string& name, long records, const std::string& identity) {
  std::FILE* f = std::fopen(name.c_str(), "w");
  if (!f) return false;
  std::fputs("path,name,ext,kind,date,time,size,box,disk,ndsk,note\n", f);
  std::fputs(identity.c_str(), f);
  std::fputs(
      ",ALL,,part,1999-12-31,23:59:58,0,,,0,\n\\ALL,..,,part,1999-12-31,23:59:58,0,,,0,\n"
      ",BENCH,,part,1999-12-31,23:59:58,0,,,0,\n\\BENCH,..,,part,1999-12-31,23:59:58,0,,,0,\n",
      f);
  int parts = static_cast<int>(records / 500);
  long n = 4;
  for (int p = 0; p < parts && n < records; p++, n++)
    std::fprintf(f, "\\ALL,P%04d,,part,1999-12-31,23:59:58,0,,,0,\n", p);
  for (int p = 0; n < records; p = (p + 1) % parts) {
    std::fprintf(f, "\\ALL\\P%04d,..,,part,1999-12-31,23:59:58,0,,,0,\n", p);
    n++;
    for (int i = 0; i < 499 && n < records; i++, n++)
      std::fprintf(f,
                   "\\ALL\\P%04d,F%07d,TXT,file,2003-01-05,10:47:00,%d,BOX%03d,D%04d,1,note %d\n",
                   p, i, i * 100, p % 1000, i, i);
  }
  return std::fclose(f) == 0;
}

// A labelled 1.44 MB diskette whose root (made room for) holds the 575 files F0000.DAT ...
bool make_diskette(const std::string& dir) {
  std::string cmd = "cd '" + dir +
                    "' && mkfs.fat -C -r 592 -n BOX1@@DSK01 disk.img 1440 >/dev/null && "
                    "mkdir files && cd files && i=0; while [ $i -lt " +
                    std::to_string(ITEMS) +
                    " ]; do printf x > $(printf F%04d.DAT $i); i=$((i+1)); done && "
                    "MTOOLS_SKIP_CHECK=1 mcopy -i ../disk.img ./* ::/ && cd .. && rm -rf files";
  return std::system(cmd.c_str()) == 0;
}

bool right_panel_lists(const VtermTerminal& t, const char* item) {
  for (int r = 2; r < 17; r++) {
    std::string s;
    for (int c = 40; c < 80; c++) s += t.cell(r, c).text;
    if (s.find(item) != std::string::npos) return true;
  }
  return false;
}

// No window of the command is left: none of the texts is on the screen.
bool none_of(const VtermTerminal& t, std::initializer_list<const char*> texts) {
  std::string s = t.screen_text();
  for (const char* x : texts)
    if (s.find(x) != std::string::npos) return false;
  return true;
}

// Types the keys at once and waits for done(); the time from the keys to the first frame that
// shows it done, or -1 when it never came.
template <class Done>
double timed(VtermTerminal& t, const std::vector<const char*>& keys, Done done) {
  auto t0 = BenchClock::now();
  for (const char* k : keys) t.send_key(k);
  double at = -1;

  t.wait_until(
      [&] {
        if (!done()) return false;
        at = ms_since(t0);
        return true;
      },
      60000);
  t.settle(100);
  return at;
}

bool wait(VtermTerminal& t, const char* text) {
  if (t.wait_for_text(text, 10000)) return true;
  std::fprintf(stderr, "commands_pty_bench: no \"%s\":\n%s", text, describe_screen(t).c_str());
  return false;
}

} // namespace

int main() {
  long records = 1000000;
  if (const char* e = std::getenv("TAVORN_BENCH_RECORDS")) records = std::atol(e);
  std::string dir = bench_dir("commands-bench");
  std::string identity;
  if (!make_diskette(dir) || (identity = identity_rows(dir)).empty() ||
      !write_csv(dir + "/big.csv", records, identity) ||
      !load_csv(dir + "/big.csv", dir + "/BASE.FBD")) {
    std::fprintf(stderr, "commands_pty_bench: could not make the catalog or the diskette\n");
    return 1;
  }
  TermOptions opt;
  opt.cwd = dir;
  VtermTerminal t({TAVORN_BIN, "-a", "disk.img"}, opt);
  // The right panel into \BENCH; the left one on drive A:, active.
  if (!wait(t, "10Quit")) return 1;
  t.send_key("Down");
  t.send_key("Enter");
  if (!wait(t, " S:\\BENCH ")) return 1;
  t.send_key("Alt+F1");
  if (!wait(t, "Choose left drive")) return 1;
  t.send("a");
  if (!wait(t, "disk.img")) return 1;
  t.send_key("Tab");
  if (!wait(t, "2Label")) return 1;
  std::vector<double> copy_ms, delete_ms;
  for (int run = 0; run < 3; run++) {
    // The diskette's files selected, then F5, Enter (to \BENCH) and Right, Enter (" All ").
    t.send("+");
    t.send_key("Enter");
    if (!wait(t, "You have selected 575 items.")) return 1;
    copy_ms.push_back(timed(t, {"F5", "Enter", "Right", "Enter"}, [&] {
      return right_panel_lists(t, "f0000") &&
             none_of(t, {"Copying", "Copy 575", "Do you wish", "selected"});
    }));
    // In \BENCH: all selected, then F8, Enter and Enter (" Delete ", " Ok ").
    t.send_key("Tab");
    t.send("+");
    t.send_key("Enter");
    if (!wait(t, "You have selected 575 items.")) return 1;
    delete_ms.push_back(timed(t, {"F8", "Enter", "Enter"}, [&] {
      return !right_panel_lists(t, "f0000") &&
             none_of(t, {"Deleting", "DELETING", "You have", "selected"});
    }));
    t.send_key("Tab");
  }
  t.send_key("F10");
  t.send_key("Enter");
  t.wait_exit();
  std::filesystem::remove_all(dir);
  bool ok = true;
  auto report = [&](const char* what, const std::vector<double>& ms) {
    double m = median(ms);
    bool met = m >= 0 && m < GOAL_MS;
    for (double x : ms) met = met && x >= 0;
    ok = ok && met;
    std::printf("  %-44s median %7.1f ms, goal < %.0f ms%s\n", what, m, GOAL_MS,
                met ? "  ok" : "  MISSED");
  };
  std::printf("%ld records, %d items, pauses included (keys to the screen settled):\n", records,
              ITEMS);
  report("F5 of the diskette's files into the catalog", copy_ms);
  report("F8 of them in the catalog", delete_ms);
  return ok ? 0 : 1;
}
