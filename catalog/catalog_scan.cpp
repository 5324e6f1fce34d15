// The two scans of the catalog: the whole file in blocks of whole records, for the tools, and one
// part through the index, for the panel fill and the counting of a part. Both stop before a torn
// tail and leave the record position where it was, so that they may come between a find and the
// change or delete_rec that follows it.
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace {
constexpr int BLOCK_RECS = 1024; // 175 KB: few system calls, and the block stays in cache
// Page-aligned, as the kernel copies fastest into whole pages.
constexpr size_t BLOCK_BYTES = (BLOCK_RECS * sizeof(FILE_ZAP) + 4095) / 4096 * 4096;

int refill(CAT_SCAN* s, CAT_FILE* f) {
  long left = f->nslots - s->next_slot;
  if (left <= 0) return 0;
  long got = read_slots(f, s->next_slot, left < BLOCK_RECS ? left : BLOCK_RECS, s->block);
  if (got < 0) s->failed = 1;
  if (got <= 0) return 0;
  s->in_block = static_cast<int>(got);
  s->at = 0;
  return 1;
}

// The part's next slots that lie within one block of the first of them, read in one go: a part
// written in one go costs one read a block, a scattered one a read a record.
int refill_part(PART_SCAN* w, CAT_FILE* f) {
  w->in_block = w->at = 0;
  if (w->next_slot >= f->nslots) return 0;
  int n = idx_part_slots(&f->idx, w->hash, static_cast<uint32_t>(w->next_slot),
                         static_cast<uint32_t>(f->nslots), w->slots, PART_BLOCK);
  if (n == 0) return 0;
  long first = w->slots[0];
  while (w->slots[n - 1] - first >= PART_BLOCK) n--;
  long count = w->slots[n - 1] - first + 1;
  if (read_slots(f, first, count, w->block) != count) {
    w->failed = 1; // an error, or a file cut short behind our back
    return 0;
  }
  w->block_first = first;
  w->next_slot = w->slots[n - 1] + 1;
  w->in_block = n;
  return 1;
}

} // namespace

void scan_open(CAT_SCAN* s, int fcn) {
  s->fcn = fcn;
  s->next_slot = 0;
  s->block = static_cast<unsigned char*>(std::aligned_alloc(4096, BLOCK_BYTES));
  s->in_block = s->at = 0;
  s->failed = s->block == nullptr;
  if (CAT_FILE* f = cat_file(fcn)) posix_fadvise(f->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

int scan_next(CAT_SCAN* s, FILE_ZAP* rec) {
  CAT_FILE* f = cat_file(s->fcn);
  if (!f) s->failed = 1;
  if (s->failed) return 0;
  if (s->at == s->in_block && !refill(s, f)) return 0;
  decrypt_record(reinterpret_cast<unsigned char*>(rec), s->block + s->at * sizeof(FILE_ZAP));
  s->at++;
  s->next_slot++;
  return 1;
}

void scan_close(CAT_SCAN* s) {
  std::free(s->block);
  s->block = nullptr;
  s->in_block = s->at = 0;
}

void part_open(PART_SCAN* w, int fcn, const char* path) {
  w->fcn = fcn;
  std::memcpy(w->path, path, sizeof w->path);
  w->path_len = blnlen(path, sizeof w->path);
  w->hash = path_hash(path);
  w->next_slot = 0;
  w->slot = -1;
  w->failed = 0;
  w->block_first = 0;
  w->in_block = w->at = 0;
}

// The index offers the part's slots; each record is read to confirm that it is live and that its
// path is the part's (a path that shares the hash shares the list).
int part_next(PART_SCAN* w, FILE_ZAP* rec) {
  CAT_FILE* f = cat_file(w->fcn);
  if (!f) w->failed = 1;
  while (!w->failed) {
    if (w->at == w->in_block && !refill_part(w, f)) return 0;
    uint32_t slot = w->slots[w->at++];
    decrypt_record(reinterpret_cast<unsigned char*>(rec),
                   w->block + (slot - w->block_first) * sizeof(FILE_ZAP));
    if (rec->deleted != '*' && blnsame(rec->path, w->path, w->path_len, sizeof w->path)) {
      w->slot = slot;
      return 1;
    }
  }
  return 0;
}
