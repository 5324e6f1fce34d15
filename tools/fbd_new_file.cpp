// The unnamed file (O_TMPFILE) and its linking into place, or the named temporary with its
// removal from a signal handler. Every signal whose default ends the program is caught while a
// named temporary exists, except those the program was started ignoring; SIGKILL cannot be,
// which is why the unnamed file comes first. Room on the disk is taken a stretch ahead of the
// writes, so that the filesystem places the file in a few large pieces at once rather than
// page by page as the data goes out.
#include "tools/fbd_new_file.h"
#include "tools/fbd_file_syncer.h"
#include "tools/fbd_output.h"

#include <algorithm>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

char temp_path[PATH_MAX];
volatile sig_atomic_t temp_made;

const int ending_signals[] = {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

void remove_temp_and_die(int sig) {
  if (temp_made) unlink(temp_path);
  signal(sig, SIG_DFL);
  raise(sig); // delivered as the handler returns, with the default action
}

void each_ending_signal(void (*f)(int)) {
  for (int sig : ending_signals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) f(sig);
}

void catch_signal(int sig) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = remove_temp_and_die;
  sigfillset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void release_signal(int sig) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == remove_temp_and_die)
    signal(sig, SIG_DFL);
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh name beside the target, made with O_EXCL so that nothing there is ever opened.
int open_named_temp(NEW_FILE* f) {
  if (f->target.size() + 16 >= sizeof temp_path) return errno = ENAMETOOLONG, -1;
  each_ending_signal(catch_signal);
  sigset_t all, old;
  sigfillset(&all);
  for (unsigned k = 0; k < 100; k++) {
    f->temp = f->target + ".load-" +
              std::to_string((static_cast<unsigned>(getpid()) * 7919u + k * 104729u +
                              static_cast<unsigned>(std::time(nullptr))) %
                             1000000u);
    std::memcpy(temp_path, f->temp.c_str(), f->temp.size() + 1);
    sigprocmask(SIG_BLOCK, &all, &old); // a signal between the open and the flag would leave it
    int fd = open(temp_path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    temp_made = fd >= 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (fd >= 0 || errno != EEXIST) {
      if (fd < 0) f->temp.clear();
      return fd;
    }
  }
  f->temp.clear();
  return errno = EEXIST, -1;
}

void forget_temp(NEW_FILE* f) {
  if (!f->temp.empty()) {
    unlink(f->temp.c_str());
    temp_made = 0;
    each_ending_signal(release_signal);
    f->temp.clear();
  }
}

bool sync_folder(const std::string& target) {
  int dir = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool ok = fsync(dir) == 0 || errno == EINVAL; // some filesystems cannot sync a folder
  close(dir);
  return ok;
}

// An unnamed file is linked through /proc, as any user may; without /proc only through the
// call that needs a privilege.
bool link_into_place(NEW_FILE* f) {
  if (!f->temp.empty()) return link(f->temp.c_str(), f->target.c_str()) == 0;
  if (access("/proc/self/fd", F_OK) != 0)
    return linkat(f->fd, "", AT_FDCWD, f->target.c_str(), AT_EMPTY_PATH) == 0;
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", f->fd);
  return linkat(AT_FDCWD, proc, AT_FDCWD, f->target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

constexpr off_t AHEAD_MIN = 1 << 20; // room taken ahead: as much as was written, within these
constexpr off_t AHEAD_MAX = 32 << 20;
constexpr off_t SYNC_FROM = 16 << 20; // written before a syncing thread is worth starting

// Takes room for the bytes up to `end` and a stretch beyond. Only a help: where the filesystem
// cannot (or the disk is too full for the stretch), the writes take their room themselves and
// say so when there is none. Room taken beyond the data is given back at the commit.
void reserve(NEW_FILE* f, off_t end) {
  if (f->reserve_failed || end <= f->reserved) return;
  off_t want = end + std::clamp(f->size, AHEAD_MIN, AHEAD_MAX);
  if (fallocate(f->fd, 0, f->reserved, want - f->reserved) == 0)
    f->reserved = want;
  else
    f->reserve_failed = true;
}

// A load that writes more than a stretch has its data synced as it goes.
void started_writing(NEW_FILE* f) {
  if (!f->sync_asked && f->size >= SYNC_FROM) {
    f->syncer = syncer_start(f->fd);
    f->sync_asked = true;
  }
  if (f->syncer) syncer_wrote(f->syncer, f->size);
}

// Ends the syncing; false with errno when a sync failed.
bool syncing_ended(NEW_FILE* f) {
  int err = f->syncer ? syncer_stop(f->syncer) : 0;
  f->syncer = nullptr;
  return err == 0 || (errno = err, false);
}

} // namespace

bool new_file_write(NEW_FILE* f, const void* p, size_t n) {
  reserve(f, f->size + static_cast<off_t>(n));
  if (!write_all(f->fd, p, n)) return false;
  f->size += static_cast<off_t>(n);
  started_writing(f);
  return true;
}

bool new_file_open(NEW_FILE* f, const std::string& target) {
  f->target = target;
  f->temp.clear();
  f->size = f->reserved = 0;
  f->reserve_failed = false;
  f->syncer = nullptr;
  f->sync_asked = false;
  f->fd = open(folder_of(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (f->fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    f->fd = open_named_temp(f);
  return f->fd >= 0;
}

bool new_file_commit(NEW_FILE* f) {
  bool ok = syncing_ended(f) && (f->reserved <= f->size || ftruncate(f->fd, f->size) == 0) &&
            fsync(f->fd) == 0 && link_into_place(f);
  if (ok && !sync_folder(f->target)) { // its name might not last: better none at all
    int err = errno;
    unlink(f->target.c_str());
    errno = err;
    ok = false;
  }
  int err = errno;
  new_file_discard(f);
  errno = err;
  return ok;
}

void new_file_discard(NEW_FILE* f) {
  syncing_ended(f);
  if (f->fd >= 0) close(f->fd);
  f->fd = -1;
  forget_temp(f);
}
