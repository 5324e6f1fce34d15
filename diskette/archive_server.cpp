// The serving child: two regions of shared memory (the job's input, its output), a socket pair
// for the requests and the verdicts, and the parent's deadline on each job. The child is forked
// from the program and so runs its code; it reads nothing but what the regions and the socket
// hold, and uses nothing on the socket but read and write.
#include "diskette/archive_server.h"
#include "diskette/image_sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr size_t REGION = size_t{96} << 20;
constexpr long WALL_MS = 10000;
// The child is let go after working this long (as the program waited for it), well under its
// limit of CPU time.
constexpr long WORK_SHARE_MS = 2500;

struct REQUEST {
  int32_t job, deep, level, pad;
  uint64_t in_len, out_limit;
};
struct VERDICT {
  int32_t result, pad;
  uint64_t length;
};

struct SERVER {
  pid_t pid = -1;
  int fd = -1;
  SERVER_WORK work = nullptr;
  char* in = nullptr;
  char* out = nullptr;
  long busy_ms = 0; // how long the child has worked, as the program waited for it
  int jobs = 0;
};
SERVER server;

// The program's side: send without the signal a closed socket would raise.
bool send_all(int fd, const void* p, size_t n) {
  const char* c = static_cast<const char*>(p);
  while (n > 0) {
    ssize_t k = send(fd, c, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    c += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// The child's side: read and write alone, which the decoding child may be held to.
bool child_move(int fd, void* p, size_t n, bool out) {
  char* c = static_cast<char*>(p);
  while (n > 0) {
    ssize_t k = out ? write(fd, c, n) : read(fd, c, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    c += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// The child keeps no descriptor of the program's but its socket: the catalog's lock, for one,
// goes with the program's own descriptor alone.
[[noreturn]] void serve(int fd, SERVER_WORK work, const char* in, char* out) {
  if (fd != 3) {
    dup2(fd, 3);
    fd = 3;
  }
  close_range(4, ~0u, 0);
  sandbox_become_child();
  REQUEST q;
  while (child_move(fd, &q, sizeof q, false)) {
    std::string output;
    int result = work(q.job, std::string(in, q.in_len), q.deep, q.level, &output);
    VERDICT v{result, 0, output.size()};
    if (v.length > q.out_limit) _exit(1);
    std::memcpy(out, output.data(), v.length);
    if (!child_move(fd, &v, sizeof v, true)) break;
  }
  _exit(0);
}

void stop_server() {
  if (server.fd >= 0) close(server.fd);
  if (server.pid > 0) {
    kill(server.pid, SIGKILL);
    while (waitpid(server.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  server.fd = -1;
  server.pid = -1;
}

bool start_server(SERVER_WORK work) {
  if (!server.in) {
    void* in = mmap(nullptr, REGION, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    void* out = mmap(nullptr, REGION, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (in == MAP_FAILED || out == MAP_FAILED) return false;
    server.in = static_cast<char*>(in);
    server.out = static_cast<char*>(out);
  }
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    serve(fds[1], work, server.in, server.out);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  server = SERVER{pid, fds[0], work, server.in, server.out, 0, 0};
  return true;
}

// One request and its verdict: 1, or -1 when the child failed at it (crashed, ran out of time
// or said too much), which ends it.
int ask(const REQUEST& q, VERDICT* v) {
  if (send_all(server.fd, &q, sizeof q) &&
      sandbox_read_all(server.fd, v, sizeof *v, sandbox_now_ms() + WALL_MS) &&
      v->length <= q.out_limit)
    return 1;
  stop_server();
  return -1;
}

} // namespace

int server_run(SERVER_WORK work, int job, const std::string& input, int deep, int level,
               size_t out_limit, std::string* out) {
  if (input.size() > REGION || out_limit > REGION) return -1;
  if (server.pid > 0 && server.work != work) stop_server();
  REQUEST q{job, deep, level, 0, input.size(), out_limit};
  VERDICT v{};
  // A child that had served jobs before may have met its CPU limit in this one: the job is
  // tried once more in a fresh child, and only a fresh child's failure is the job's.
  for (int attempt = 0; attempt < 2; attempt++) {
    if (server.pid <= 0 && !start_server(work)) return -1;
    bool fresh = server.jobs == 0;
    std::memcpy(server.in, input.data(), input.size());
    long started = sandbox_now_ms();
    if (ask(q, &v) < 0) {
      if (fresh) return -1;
      continue;
    }
    server.jobs++;
    server.busy_ms += sandbox_now_ms() - started;
    out->assign(server.out, v.length);
    if (server.busy_ms > WORK_SHARE_MS) stop_server();
    return v.result;
  }
  return -1;
}
