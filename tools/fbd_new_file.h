// The new catalog that load writes: an unnamed file in the target's folder, given its name only
// when it is whole, so that an interrupted or failed load leaves nothing behind. Where the
// filesystem has no unnamed files, a named temporary beside the target stands in, removed on
// failure and on every signal that would end the program. It is written from its start on,
// and made durable a stretch at a time while the rest is written, so that little is left for
// the closing sync.
#pragma once

#include <string>
#include <sys/types.h>

struct FILE_SYNCER;

struct NEW_FILE {
  int fd;
  std::string target;
  std::string temp;    // the named temporary; "" for an unnamed file
  off_t size;          // bytes written
  off_t reserved;      // bytes of disk taken ahead, beyond size when the load ends early
  bool reserve_failed; // the filesystem refused to take room ahead; it is not asked again
  FILE_SYNCER* syncer; // from the first stretch written on; nullptr before
  bool sync_asked;     // a syncer was asked for (and there may be none)
};

// Mode 0666 less the umask, as every file a program creates. False with errno set.
bool new_file_open(NEW_FILE* f, const std::string& target);
// Writes n bytes after those written before; false with errno set.
bool new_file_write(NEW_FILE* f, const void* p, size_t n);
// Makes the data durable and gives the file the target's name, which must still be free
// (EEXIST otherwise). False with errno set; the file is then discarded.
bool new_file_commit(NEW_FILE* f);
void new_file_discard(NEW_FILE* f);
