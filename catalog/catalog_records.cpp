// The record operations on the catalog: find by place and name, insert into the lowest free
// slot, rewrite and mark deleted. The index answers as a scan from the first record would (the
// first live match in slot order, the lowest deleted slot), and every candidate is read back.
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"

#include <cstring>

namespace {

// The whole 79-character path takes part, so parts sharing a long prefix stay apart.
bool same_place_and_name(const FILE_ZAP* rec, const FILE_ZAP* want) {
  return blncmp(rec->path, want->path, 79) && blncmp(rec->name, want->name, 8) &&
         rec->deleted != '*' && blncmp(rec->ext, want->ext, 3);
}

} // namespace

int find(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len) {
  CAT_FILE* f = cat_file(fcn);
  if (!f || len != REC_LEN) return 0;
  uint32_t key = key_hash(out);
  for (long slot = idx_key_from(&f->idx, key, 0); slot >= 0;
       slot = idx_key_from(&f->idx, key, static_cast<uint32_t>(slot) + 1)) {
    FILE_ZAP rec;
    if (read_record(f, slot, &rec) && same_place_and_name(&rec, out)) {
      *in = rec;
      f->pos = (static_cast<long>(slot) + 1) * REC_LEN;
      return 1;
    }
  }
  f->pos = f->nslots * REC_LEN;
  return 0;
}

int insert(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len) {
  (void)in; // scratch for a scan; the free slot list makes one needless
  CAT_FILE* f = cat_file(fcn);
  if (!f) return 0;
  long slot = idx_lowest_free(&f->idx);
  f->pos = (slot < 0 ? f->nslots : slot) * REC_LEN;
  return writef(fcn, reinterpret_cast<char*>(out), len) == len;
}

int delete_rec(int fcn, FILE_ZAP* buff, long len) {
  if (skip(fcn, -1, static_cast<int>(len)) != 0) return 0;
  buff->deleted = '*';
  return writef(fcn, reinterpret_cast<char*>(buff), len) == len;
}

int change(int fcn, FILE_ZAP* buff, long len) {
  if (skip(fcn, -1, static_cast<int>(len)) != 0) return 0;
  return writef(fcn, reinterpret_cast<char*>(buff), len) == len;
}

void clear_buff(FILE_ZAP* buff, long len) {
  std::memset(buff, ' ', static_cast<size_t>(len));
  if (len < REC_LEN) return;
  buff->date.w = 0;
  buff->time.w = 0;
  buff->size = 0;
  buff->ndsk = 0;
}
