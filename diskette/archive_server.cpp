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
  // The job handed over and not yet taken.
  bool pending = false;
  REQUEST asked{};
  long sent_ms = 0;
};
SERVER servers[SERVER_SLOTS];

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

void stop_server(SERVER* s) {
  if (s->fd >= 0) close(s->fd);
  if (s->pid > 0) {
    kill(s->pid, SIGKILL);
    while (waitpid(s->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  s->fd = -1;
  s->pid = -1;
}

bool start_server(SERVER* s, SERVER_WORK work) {
  if (!s->in) {
    void* in = mmap(nullptr, REGION, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    void* out = mmap(nullptr, REGION, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (in == MAP_FAILED || out == MAP_FAILED) return false;
    s->in = static_cast<char*>(in);
    s->out = static_cast<char*>(out);
  }
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    serve(fds[1], work, s->in, s->out);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  s->pid = pid;
  s->fd = fds[0];
  s->work = work;
  s->busy_ms = 0;
  s->jobs = 0;
  return true;
}

// Hands the request over, its input already in the region: false when no child would take it.
bool hand_over(SERVER* s) {
  if (s->pid <= 0 && !start_server(s, s->work)) return false;
  s->sent_ms = sandbox_now_ms();
  if (send_all(s->fd, &s->asked, sizeof s->asked)) return true;
  stop_server(s);
  return false;
}

// The verdict of the request handed over: 1, or -1 when the child failed at it (crashed, ran
// out of time or said too much), which ends it. The child's time runs from when the program
// comes for the verdict, as it may have gone on with other work meanwhile.
int verdict(SERVER* s, VERDICT* v) {
  if (sandbox_read_all(s->fd, v, sizeof *v, sandbox_now_ms() + WALL_MS) &&
      v->length <= s->asked.out_limit)
    return 1;
  stop_server(s);
  return -1;
}

} // namespace

int server_send(int slot, SERVER_WORK work, int job, const std::string& input, int deep, int level,
                size_t out_limit) {
  for (int k = 0; slot < 0 && k < SERVER_SLOTS; k++)
    if (!servers[k].pending) slot = k;
  if (slot < 0 || slot >= SERVER_SLOTS) return -1;
  SERVER* s = &servers[slot];
  if (s->pending || input.size() > REGION || out_limit > REGION) return -1;
  if (s->pid > 0 && s->work != work) stop_server(s);
  s->work = work;
  if (s->pid <= 0 && !start_server(s, work)) return -1;
  s->asked = REQUEST{job, deep, level, 0, input.size(), out_limit};
  std::memcpy(s->in, input.data(), input.size());
  // A child that served jobs before may have gone meanwhile: a fresh one takes the job.
  if (!hand_over(s) && (s->jobs == 0 || !hand_over(s))) return -1;
  s->pending = true;
  return slot;
}

int server_take(int slot, std::string* out) {
  if (slot < 0 || slot >= SERVER_SLOTS || !servers[slot].pending) return -1;
  SERVER* s = &servers[slot];
  s->pending = false;
  VERDICT v{};
  // A child that had served jobs before may have met its CPU limit in this one: the job is
  // tried once more in a fresh child, and only a fresh child's failure is the job's.
  bool fresh = s->jobs == 0;
  if (verdict(s, &v) < 0 && (fresh || !hand_over(s) || verdict(s, &v) < 0)) return -1;
  s->jobs++;
  s->busy_ms += sandbox_now_ms() - s->sent_ms;
  out->assign(s->out, v.length);
  if (s->busy_ms > WORK_SHARE_MS) stop_server(s);
  return v.result;
}

int server_run(SERVER_WORK work, int job, const std::string& input, int deep, int level,
               size_t out_limit, std::string* out) {
  int slot = server_send(-1, work, job, input, deep, level, out_limit);
  return slot < 0 ? -1 : server_take(slot, out);
}
