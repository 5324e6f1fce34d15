// The child process that decodes an image: forked without exec, so it runs the program's own code,
// with every signal back at its default (a crash there must not run the terminal's restore),
// its standard streams on /dev/null (the libraries print), no core file, limits on CPU time,
// file size and (outside the sanitizer builds, whose shadow memory needs room) address space,
// and at last the system call filter (sandbox_filter.h): it can no longer open a file.
// The parent reads what it says until it ends or the deadline passes, and then kills it.
#include "diskette/image_sandbox.h"
#include "diskette/memory_files.h"
#include "diskette/sandbox_filter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int CPU_SECONDS = 5;
constexpr long WALL_MS = 10000;
constexpr rlim_t FILE_BYTES = rlim_t{64} << 20;    // the copies of one image the child writes
constexpr rlim_t SPARE_MEMORY = rlim_t{256} << 20; // above what the program already maps

void limit(int what, rlim_t n) {
  struct rlimit r {
    n, n
  };
  setrlimit(what, &r);
}

[[maybe_unused]] rlim_t mapped_bytes() {
  unsigned long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// The character sets libarchive converts members' names from (DOS's Japanese code pages,
// UTF-16 of RAR 5, 7-Zip and CAB, UTF-8) to UTF-8 and to the locale's set: the C library loads
// their conversion modules (files it opens and maps as code) when a conversion is first opened,
// so they are opened here, while the child still may, and kept for its life.
void load_charsets() {
  const char* locale_set = nl_langinfo(CODESET);
  for (const char* from : {"CP932", "SJIS", "UTF-16LE", "UTF-16BE", "UTF-8", locale_set})
    for (const char* to : {"UTF-8", locale_set}) iconv_open(to, from);
}

void become_sandbox() {
  for (int sig = 1; sig < NSIG; sig++)
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; fd++) dup2(null, fd);
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_CPU, CPU_SECONDS);
  limit(RLIMIT_FSIZE, FILE_BYTES);
#if !defined(__SANITIZE_ADDRESS__)
  limit(RLIMIT_AS, mapped_bytes() + SPARE_MEMORY);
#endif
  // The time zone as a rule rather than a file, for the dates libdsk stamps; the character
  // sets' modules loaded; files in memory only; and then the filter, before the work sees a
  // byte of its input.
  setenv("TZ", "UTC0", 1);
  tzset();
  load_charsets();
  memory_files_only();
  if (sandbox_confine() != 0) _exit(1);
}

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t k = write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// The child's last word: its work's result and the length of its output.
struct VERDICT {
  int result;
  size_t length;
};

// The verdict, once the child gives it before the deadline; false when it dies or runs on.
bool await_verdict(int fd, VERDICT* v) {
  return sandbox_read_all(fd, v, sizeof *v, sandbox_now_ms() + WALL_MS);
}

void run_child(SANDBOX_WORK work, const void* arg, size_t out_limit, char* shared, int fd) {
  become_sandbox();
  std::string result;
  VERDICT v{work(arg, &result), result.size()};
  if (v.length > out_limit) _exit(1);
  std::memcpy(shared, result.data(), v.length);
  _exit(write_all(fd, reinterpret_cast<const char*>(&v), sizeof v) ? 0 : 1);
}

} // namespace

void sandbox_become_child() {
  become_sandbox();
}

// The output comes back through memory shared with the child, which it fills before it gives
// its verdict through a pipe: an image's megabytes are not pushed through the pipe's 64 KB.
int sandbox_run(SANDBOX_WORK work, const void* arg, size_t out_limit, std::string* out) {
  void* shared =
      mmap(nullptr, out_limit + 1, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return -1;
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) {
    munmap(shared, out_limit + 1);
    return -1;
  }
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    run_child(work, arg, out_limit, static_cast<char*>(shared), p[1]);
  }
  close(p[1]);
  VERDICT v{};
  bool given = pid > 0 && await_verdict(p[0], &v);
  close(p[0]);
  if (pid > 0) {
    if (!given) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    given = given && WIFEXITED(status) && WEXITSTATUS(status) == 0 && v.length <= out_limit;
  }
  if (given) out->assign(static_cast<const char*>(shared), v.length);
  munmap(shared, out_limit + 1);
  return given ? v.result : -1;
}

long sandbox_now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

bool sandbox_read_all(int fd, void* p, size_t n, long deadline) {
  char* c = static_cast<char*>(p);
  while (n > 0) {
    long left = deadline - sandbox_now_ms();
    if (left <= 0) return false;
    pollfd pf{fd, POLLIN, 0};
    int r = poll(&pf, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ssize_t k = read(fd, c, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    c += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}
