// Measures the terminal backend from outside: runs itself in a pseudo-terminal (80 x 25) under
// each terminal type and counts the bytes sent for a full redraw and for one changed cell, then
// the CPU an idle process uses while it polls for keys. `present_bench [TERM [idle seconds]]`
// runs the measurements (every TERM when none is named, or "all"); `present_bench child` is the
// program measured.
#include "platform/console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t ONE_CELL_GOAL = 20;
constexpr double IDLE_GOAL_PERCENT = 0.2;

// A full screen: frames, shades, Cyrillic and every attribute's colours.
void fill(int seed) {
  for (int y = 0; y < SCREEN_ROWS; y++)
    for (int x = 0; x < SCREEN_COLS; x++) {
      unsigned char* cell = vid_mem + (y * SCREEN_COLS + x) * 2;
      cell[0] = static_cast<unsigned char>(y == 0 || y == 24   ? 0xCD
                                           : x == 0 || x == 79 ? 0xBA
                                                               : 0x80 + (x + y + seed) % 0x70);
      cell[1] = static_cast<unsigned char>(0x1B + (x / 10 + seed) % 4 * 0x11);
    }
}

// For comparison: the cost of nothing but waking every 10 ms.
int bare_child() {
  termios raw{};
  tcgetattr(0, &raw);
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  pollfd p{0, POLLIN, 0};
  for (;;) {
    if (poll(&p, 1, 10) > 0) {
      char c;
      if (read(0, &c, 1) != 1 || c == 'q') return 0;
    }
  }
}

int child() {
  int earlier = bios_get_mode();
  bios_set_mode(3);
  bios_cursor(false);
  fill(0);
  for (;;) {
    int c = bios_key_read() & 0xFF;
    if (c == 'f') fill(1 + c % 7);
    // After a full redraw the terminal's colours are those of the last cell, column 79: column
    // 75 has the same, column 40 others.
    if (c == 's') vid_mem[(12 * SCREEN_COLS + 75) * 2] ^= 1;
    if (c == 'c') vid_mem[(12 * SCREEN_COLS + 40) * 2] ^= 1;
    if (c == 'a') vid_mem[(12 * SCREEN_COLS + 40) * 2 + 1] ^= 0x40; // one cell's colours
    if (c == 'i')
      while (!bios_key_waiting()) {
      }
    if (c == 'q') break;
  }
  bios_set_mode(earlier);
  return 0;
}

// Reads what the child sends until it has been quiet for quiet_ms.
size_t drain(int fd, int quiet_ms) {
  size_t total = 0;
  char buf[65536];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, quiet_ms) > 0) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
    if (std::getenv("PRESENT_BENCH_DUMP")) // the bytes themselves, to see what an update costs
      for (ssize_t i = 0; i < n && total < 400; i++)
        std::fprintf(stderr, buf[i] >= 32 && buf[i] < 127 ? "%c" : "\\x%02x",
                     static_cast<unsigned char>(buf[i]));
  }
  return total;
}

size_t after_key(int fd, char key) {
  if (write(fd, &key, 1) != 1) return 0;
  return drain(fd, 300);
}

// CPU time of a process: from schedstat in nanoseconds where the kernel keeps it, else from stat
// in clock ticks.
double cpu_seconds(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/schedstat", pid);
  if (FILE* s = std::fopen(path, "r")) {
    unsigned long long ns = 0;
    int got = std::fscanf(s, "%llu", &ns);
    std::fclose(s);
    if (got == 1 && ns > 0) return static_cast<double>(ns) / 1e9;
  }
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  char buf[1024];
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  const char* p = std::strrchr(buf, ')');
  unsigned long utime = 0, stime = 0;
  // Fields after the command: state, then 10 numbers, then utime and stime.
  std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

pid_t start_child(int* fd, const char* mode, const char* term, char** argv) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(fd, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (term) setenv("TERM", term, 1);
    execl("/proc/self/exe", argv[0], mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// CPU share of a child while it has been left alone for `seconds`.
double idle_percent(int fd, pid_t pid, int seconds) {
  drain(fd, 300);
  double before = cpu_seconds(pid);
  auto start = std::chrono::steady_clock::now();
  drain(fd, seconds * 1000);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return 100.0 * (cpu_seconds(pid) - before) / wall;
}

// The byte counts under one TERM; true when the one-cell goal is met.
bool measure_bytes(const char* term, char** argv, int idle_seconds, double* idle) {
  int fd;
  pid_t pid = start_child(&fd, "child", term, argv);
  std::printf("TERM=%s\n", term);
  std::printf("  start-up and first screen:               %5zu bytes\n", drain(fd, 500));
  std::printf("  full redraw (every cell changed):        %5zu bytes\n", after_key(fd, 'f'));
  size_t same = after_key(fd, 's');
  std::printf("  one character, in the terminal's colours: %4zu bytes (goal at most %zu)\n", same,
              ONE_CELL_GOAL);
  std::printf("  one character, in other colours:         %5zu bytes\n", after_key(fd, 'c'));
  std::printf("  one cell's colours changed:              %5zu bytes\n", after_key(fd, 'a'));
  std::printf("  nothing changed (a key read):            %5zu bytes\n", after_key(fd, 'x'));
  if (idle) {
    if (write(fd, "i", 1) != 1) return false;
    *idle = idle_percent(fd, pid, idle_seconds);
  }
  after_key(fd, 'q');
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && same <= ONE_CELL_GOAL;
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "child") == 0) return child();
  if (argc > 1 && std::strcmp(argv[1], "bare") == 0) return bare_child();
  const char* all[] = {"xterm-256color", "tmux-256color", "screen-256color", "xterm", "linux"};
  std::vector<const char*> terms(std::begin(all), std::end(all));
  if (argc > 1 && std::strcmp(argv[1], "all") != 0) terms = {argv[1]};
  int idle_seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  bool met = true;
  double idle = 0;
  for (size_t i = 0; i < terms.size(); i++)
    met = measure_bytes(terms[i], argv, idle_seconds, i == 0 ? &idle : nullptr) && met;
  std::printf("idle for %d s polling for keys (TERM=%s): %.3f %% of one core (goal at most "
              "%.1f %%)\n",
              idle_seconds, terms[0], idle, IDLE_GOAL_PERCENT);
  int fd;
  pid_t bare = start_child(&fd, "bare", nullptr, argv);
  std::printf("for comparison, a bare poll() every 10 ms: %.3f %% of one core\n",
              idle_percent(fd, bare, idle_seconds));
  after_key(fd, 'q');
  waitpid(bare, nullptr, 0);
  met = met && idle <= IDLE_GOAL_PERCENT;
  std::printf("goals %s\n", met ? "met" : "missed");
  return met ? 0 : 1;
}
