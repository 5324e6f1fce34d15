// The decoding child under its system call filter: every call that would reach outside it (a
// file opened or made, a program run, a socket, a signal to the program) ends the child before
// it has any effect, while what decoding does (memory, its output, its verdict) still works.
#include "diskette/image_sandbox.h"
#include "test_support.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::string marker; // a file a forbidden call would make

// Each work makes its call straight through syscall(), past any wrapper in the C library, and
// says 7 if it came back.
int opens_a_file(const void*, std::string*) {
  syscall(SYS_openat, AT_FDCWD, marker.c_str(), O_CREAT | O_WRONLY, 0600);
  return 7;
}
int reads_the_users_file(const void*, std::string*) {
  syscall(SYS_open, "/etc/passwd", O_RDONLY);
  return 7;
}
int runs_a_program(const void*, std::string*) {
  std::string script = "echo > " + marker;
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  syscall(SYS_execve, "/bin/sh", argv, environ);
  return 7;
}
int opens_a_socket(const void*, std::string*) {
  syscall(SYS_socket, AF_INET, SOCK_STREAM, 0);
  return 7;
}
int signals_the_program(const void*, std::string*) {
  syscall(SYS_kill, getppid(), SIGUSR1);
  return 7;
}
int forks(const void*, std::string*) {
  syscall(SYS_fork);
  return 7;
}
int maps_code(const void*, std::string*) {
  syscall(SYS_mmap, nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return 7;
}
// What decoding does: takes memory, large and small, and gives its output.
int decodes(const void*, std::string* out) {
  std::string big(3 << 20, 'x');
  out->assign("sectors");
  out->append(big, 0, 3);
  return 7;
}

int signals = 0;

} // namespace

TEST(SandboxFilter, EachForbiddenCallEndsTheChildBeforeItsEffect) {
  TempDir dir;
  marker = dir.file("marker");
  struct sigaction old {
  }, mine{};
  mine.sa_handler = [](int) { signals++; };
  sigaction(SIGUSR1, &mine, &old);
  const struct {
    const char* what;
    SANDBOX_WORK work;
  } calls[] = {{"openat", opens_a_file},      {"open", reads_the_users_file},
               {"execve", runs_a_program},    {"socket", opens_a_socket},
               {"kill", signals_the_program}, {"fork", forks},
               {"mmap PROT_EXEC", maps_code}};
  for (const auto& c : calls) {
    std::string out;
    EXPECT_EQ(sandbox_run(c.work, nullptr, 16, &out), -1) << c.what;
  }
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(signals, 0);
  std::string out;
  EXPECT_EQ(sandbox_run(decodes, nullptr, 16, &out), 7);
  EXPECT_EQ(out, "sectorsxxx");
}
