// What the real tavorn sends to an 80 x 25 terminal, read through libvterm in a pseudo-terminal:
// the bytes of one Down within a page, of a page scroll (PgDn) and of the first screen; the bytes
// of 50 Downs arriving in one read; how far a slow line (9,600 bytes a second) falls behind keys
// typed at the typematic rate; the wake-ups of the program left idle; and the first screen and a
// Down under the C locale, whose lines come through the terminal's line-drawing set.
#include "tests/e2e/vterm_terminal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t DOWN_GOAL = 150;
// A peer file manager sends this for the same burst in the same pseudo-terminal.
constexpr size_t BURST_GOAL = 6618;
constexpr int BURST_KEYS = 50;
constexpr int SLOW_RATE = 9600; // bytes a second
constexpr int SLOW_KEYS = 120;  // four seconds of page keys
constexpr int IDLE_SECONDS = 10;

// A catalog of `files` files at the root, FILE001.DAT and on, or with names unlike each other
// (so that a new page changes most of its cells); made with the catalog tool.
bool make_catalog(const ScratchDir& dir, int files, bool unlike) {
  std::ofstream csv(dir.file("items.csv"));
  csv << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n";
  unsigned seed = 12345;
  auto letter = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return char('A' + (seed >> 16) % 26);
  };
  for (int k = 1; k <= files; k++) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", k);
    std::string name = std::string("FILE") + number, ext = "DAT";
    if (unlike) {
      name.clear(), ext.clear();
      for (int i = 0; i < 8; i++) name += letter();
      for (int i = 0; i < 3; i++) ext += letter();
    }
    csv << "," << name << "," << ext << ",file,1995-03-14,10:20:30," << 1000 * k << ",BOX1,D" << k
        << ",1,note " << k << "\n";
  }
  csv.close();
  std::string cmd = "cd '" + dir.path + "' && '" TAVORN_FBD_BIN "' load items.csv BASE.FBD";
  return std::system(cmd.c_str()) == 0;
}

// Bytes written for what is sent once the program has gone quiet again.
size_t bytes_after(VtermTerminal& t, const std::string& bytes) {
  t.settle(150);
  size_t before = t.bytes_read;
  t.send(bytes);
  t.settle(150);
  return t.bytes_read - before;
}

size_t bytes_for(VtermTerminal& t, const char* key) {
  t.settle(150);
  size_t before = t.bytes_read;
  t.send_key(key);
  t.settle(150);
  return t.bytes_read - before;
}

// How many bytes a pseudo-terminal holds between a writer and a reader that does not read.
size_t pty_capacity() {
  int master, slave;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 0;
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  char block[1024];
  std::memset(block, 'x', sizeof block);
  size_t total = 0;
  for (;;) {
    ssize_t n = write(slave, block, sizeof block);
    if (n <= 0) break;
    total += size_t(n);
  }
  close(slave);
  close(master);
  return total;
}

// Times the program went to sleep and was woken, from the kernel's count of its context switches.
long context_switches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long total = 0;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      total += std::atol(line.c_str() + line.find(':') + 1);
  return total;
}

struct Figures {
  size_t first = 0, down = 0, down2 = 0, right = 0, pgdn = 0;
  size_t burst = 0;
  bool burst_same = false;
  size_t slow_frame = 0, slow_after = 0, capacity = 0;
  bool slow_final = false;
  long idle_wakeups = -1;
  size_t ascii_first = 0, ascii_down = 0;
};

bool start(VtermTerminal& t) {
  if (t.wait_for_text("10Quit")) return true;
  std::fprintf(stderr, "tavorn did not start:\n%s", describe_screen(t).c_str());
  return false;
}

// Single keys, the program left idle, then the burst against the same keys sent one by one.
bool measure_keys(const ScratchDir& dir, const ScratchDir& unlike, Figures* f) {
  TermOptions opt;
  opt.cwd = dir.path;
  VtermTerminal t({TAVORN_BIN}, opt);
  if (!start(t)) return false;
  t.settle(200);
  f->first = t.bytes_read;
  f->down = bytes_for(t, "Down");
  f->down2 = bytes_for(t, "Down");
  f->pgdn = bytes_for(t, "PgDn");
  f->right = bytes_for(t, "Right");

  // Left alone: nothing can change on the screen, so the program should not wake at all.
  t.settle(300);
  long before = context_switches(t.pid);
  t.settle(IDLE_SECONDS * 1000, IDLE_SECONDS * 1000);
  f->idle_wakeups = context_switches(t.pid) - before;
  t.send_key("F10");
  t.send_key("Enter");
  if (!t.wait_exit()) return false;

  opt.cwd = unlike.path;
  VtermTerminal u({TAVORN_BIN}, opt);
  if (!start(u)) return false;
  std::string downs;
  for (int k = 0; k < BURST_KEYS; k++) downs += "\x1b[B";
  f->burst = bytes_after(u, downs);
  std::string burst_screen = u.screen_image();
  bytes_for(u, "Home");
  for (int k = 0; k < BURST_KEYS; k++) {
    u.send_key("Down");
    u.settle(20);
  }
  u.settle(150);
  f->burst_same = u.screen_image() == burst_screen;
  u.send_key("F10");
  u.send_key("Enter");
  return u.wait_exit();
}

// Page keys typed at 30 a second, each a whole new page, into a line read at 9,600 bytes a
// second: the bytes still to come after the last key, against one page's frame. The program
// cannot see into the pseudo-terminal's own buffer, so what that holds is allowed for.
bool measure_slow_line(const ScratchDir& dir, Figures* f) {
  TermOptions opt;
  opt.cwd = dir.path;
  VtermTerminal t({TAVORN_BIN}, opt);
  if (!start(t)) return false;
  t.settle(200);
  f->slow_frame = bytes_for(t, "PgDn");
  bytes_for(t, "PgUp");
  std::string expected = t.screen_image(); // where every PgDn, PgUp pair below ends
  f->capacity = pty_capacity();
  for (int k = 0; k < SLOW_KEYS; k++) {
    t.send_key(k % 2 ? "PgUp" : "PgDn");
    t.pump_slowly(33, SLOW_RATE);
  }
  size_t after = 0;
  for (;;) {
    size_t n = t.pump_slowly(300, SLOW_RATE);
    after += n;
    if (n == 0) break;
  }
  f->slow_after = after;
  f->slow_final = t.screen_image() == expected;
  t.send_key("F10");
  t.send_key("Enter");
  return t.wait_exit();
}

// The first screen and a Down where the locale's set is ASCII.
bool measure_ascii(const ScratchDir& dir, Figures* f) {
  TermOptions opt;
  opt.cwd = dir.path;
  opt.locale = "C";
  VtermTerminal t({TAVORN_BIN}, opt);
  if (!start(t)) return false;
  t.settle(200);
  f->ascii_first = t.bytes_read;
  bytes_for(t, "Down");
  f->ascii_down = bytes_for(t, "Down");
  t.send_key("F10");
  t.send_key("Enter");
  return t.wait_exit();
}

} // namespace

int main() {
  ScratchDir dir, unlike;
  if (!make_catalog(dir, 100, false) || !make_catalog(unlike, 200, true)) {
    std::fprintf(stderr, "could not make the catalogs\n");
    return 1;
  }
  Figures f;
  if (!measure_keys(dir, unlike, &f) || !measure_slow_line(unlike, &f) || !measure_ascii(dir, &f))
    return 1;
  size_t slow_goal = f.capacity + 2 * f.slow_frame;
  std::printf("first screen         %6zu bytes\n", f.first);
  std::printf("Down within a page   %6zu bytes, then %zu (goal < %zu)\n", f.down, f.down2,
              DOWN_GOAL);
  std::printf("Right within a page  %6zu bytes\n", f.right);
  std::printf("PgDn (page scroll)   %6zu bytes\n", f.pgdn);
  std::printf("%d Downs in one read %6zu bytes (goal at most %zu), final screen %s\n", BURST_KEYS,
              f.burst, BURST_GOAL, f.burst_same ? "as for the keys one by one" : "DIFFERENT");
  std::printf("slow line: %zu bytes to come after the last of %d page keys at 30 a second; one "
              "page %zu, the pseudo-terminal holds %zu (goal at most %zu: what it holds and two "
              "pages)%s\n",
              f.slow_after, SLOW_KEYS, f.slow_frame, f.capacity, slow_goal,
              f.slow_final ? "" : ", final screen WRONG");
  std::printf("idle for %d s: %ld wake-ups (goal 0)\n", IDLE_SECONDS, f.idle_wakeups);
  std::printf("LC_ALL=C: first screen %zu bytes, Down %zu bytes (goal < %zu)\n", f.ascii_first,
              f.ascii_down, DOWN_GOAL);
  bool met = f.ascii_down < DOWN_GOAL && f.down < DOWN_GOAL && f.down2 < DOWN_GOAL &&
             f.burst <= BURST_GOAL && f.burst_same && f.slow_after <= slow_goal && f.slow_final &&
             f.idle_wakeups == 0;
  std::printf("goals %s\n", met ? "met" : "missed");
  return met ? 0 : 1;
}
