// A thread that makes what was written to a file durable while more is being written, so that
// the closing sync has little left to wait for: a disk that keeps what it is given in a cache
// of its own writes it out only when asked, and asking at the end alone waits for all of it.
#pragma once

#include <sys/types.h>

struct FILE_SYNCER;

// Syncs fd's data each time some megabytes more were written; the file stays the caller's.
// nullptr when the system has no thread to give.
FILE_SYNCER* syncer_start(int fd);
// The file now holds `written` bytes.
void syncer_wrote(FILE_SYNCER* s, off_t written);
// Waits for a sync under way and ends the thread; 0, or the errno of a sync that failed (the
// data may then not be on the disk, whatever a later sync says).
int syncer_stop(FILE_SYNCER* s);
