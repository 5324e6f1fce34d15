// Reading a diskette's file that the directory search found, whole within the archives' bound
// or its first bytes, along its chain of clusters.
#include "diskette/disk_file.h"
#include "diskette/archive_library.h"
#include "diskette/archive_listing.h"
#include "diskette/drives.h"

#include <algorithm>

// The callers hand the file's first sector: it holds what tells every kind but the longest
// ARJ main headers.
static_assert(SECTOR_BYTES >= ARCHIVE_KIND_HEAD);

int disk_file_bytes(const FIND_RESULT& f, std::string* out) {
  return f.size <= ARCHIVE_FILE_LIMIT && disk_file_start(f, f.size, out);
}

int disk_file_start(const FIND_RESULT& f, size_t n, std::string* out) {
  size_t want = std::min<size_t>(f.size, n);
  out->assign(want, '\0');
  if (want == 0) return 1;
  return fat_read_chain(f.state.drive, f.state.geometry, f.cluster, static_cast<uint32_t>(want),
                        reinterpret_cast<unsigned char*>(out->data())) == 0;
}

bool archive_may_start(const std::string& head) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(head.data());
  size_t n = head.size();
  // A head cut short of what archive_kind needs (an ARJ's long main header) may be one too.
  return archive_kind(p, n) != ARCHIVE_NONE || archive_program_head(p, n) ||
         (n >= ARCHIVE_KIND_HEAD && archive_kind_wants(p, n) > n);
}
