// The syncing thread: it sleeps until SYNC_BYTES more were written, then syncs the file's data
// without a lock held, so that the writer only ever waits for the lock.
#include "tools/fbd_file_syncer.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
constexpr off_t SYNC_BYTES = 16 << 20;
}

struct FILE_SYNCER {
  int fd;
  std::mutex lock;
  std::condition_variable more;
  off_t written = 0, synced = 0;
  bool stopping = false;
  int err = 0; // of the first sync that failed
  std::thread thread;
};

namespace {

void sync_as_written(FILE_SYNCER* s) {
  std::unique_lock<std::mutex> held(s->lock);
  for (;;) {
    s->more.wait(held, [&] { return s->stopping || s->written - s->synced >= SYNC_BYTES; });
    if (s->stopping) return;
    off_t upto = s->written;
    held.unlock();
    int failed = fdatasync(s->fd) == 0 ? 0 : errno;
    held.lock();
    if (failed && !s->err) s->err = failed;
    s->synced = upto;
  }
}

} // namespace

FILE_SYNCER* syncer_start(int fd) {
  auto* s = new FILE_SYNCER;
  s->fd = fd;
  try {
    s->thread = std::thread(sync_as_written, s);
  } catch (const std::system_error&) { // no thread to be had: the closing sync does it all
    delete s;
    return nullptr;
  }
  return s;
}

void syncer_wrote(FILE_SYNCER* s, off_t written) {
  std::lock_guard<std::mutex> held(s->lock);
  s->written = written;
  if (written - s->synced >= SYNC_BYTES) s->more.notify_one();
}

int syncer_stop(FILE_SYNCER* s) {
  {
    std::lock_guard<std::mutex> held(s->lock);
    s->stopping = true;
  }
  s->more.notify_one();
  s->thread.join();
  int err = s->err;
  delete s;
  return err;
}
