// The sequential scan of the catalog in blocks of whole records, for the panel fill, the
// counting of a part and the index built at open. It stops before a torn tail, and leaves the
// position after the record it delivered last, as reading the records one by one would.
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"

#include <cstdlib>
#include <fcntl.h>

namespace {
constexpr int BLOCK_RECS = 1024; // 175 KB: few system calls, and the block stays in cache
// Page-aligned, as the kernel copies fastest into whole pages.
constexpr size_t BLOCK_BYTES = (BLOCK_RECS * sizeof(FILE_ZAP) + 4095) / 4096 * 4096;
} // namespace

void scan_open(CAT_SCAN* s, int fcn) {
  s->fcn = fcn;
  s->next_slot = 0;
  s->block = static_cast<unsigned char*>(std::aligned_alloc(4096, BLOCK_BYTES));
  s->in_block = s->at = 0;
  s->failed = s->block == nullptr;
  if (CAT_FILE* f = cat_file(fcn)) posix_fadvise(f->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

static int refill(CAT_SCAN* s, CAT_FILE* f) {
  long left = f->nslots - s->next_slot;
  if (left <= 0) return 0;
  long got = read_slots(f, s->next_slot, left < BLOCK_RECS ? left : BLOCK_RECS, s->block);
  if (got < 0) s->failed = 1;
  if (got <= 0) return 0;
  s->in_block = static_cast<int>(got);
  s->at = 0;
  return 1;
}

int scan_next(CAT_SCAN* s, FILE_ZAP* rec) {
  CAT_FILE* f = cat_file(s->fcn);
  if (!f) s->failed = 1;
  if (s->failed) return 0;
  if (s->at == s->in_block && !refill(s, f)) return 0;
  decrypt_record(reinterpret_cast<unsigned char*>(rec), s->block + s->at * sizeof(FILE_ZAP));
  s->at++;
  s->next_slot++;
  f->pos = s->next_slot * REC_LEN;
  return 1;
}

void scan_close(CAT_SCAN* s) {
  std::free(s->block);
  s->block = nullptr;
  s->in_block = s->at = 0;
}
