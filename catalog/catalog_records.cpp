// The record operations on the catalog: find by place and name, insert into the lowest free
// slot, rewrite and mark deleted. The index answers as a scan from the first record would (the
// first live match in slot order, the lowest deleted slot), and every candidate is read back.
#include "catalog/blank_strings.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_handle.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The whole 79-character path takes part, so parts sharing a long prefix stay apart.
bool same_place_and_name(const FILE_ZAP* rec, const FILE_ZAP* want) {
  return blncmp(rec->path, want->path, 79) && blncmp(rec->name, want->name, 8) &&
         rec->deleted != '*' && blncmp(rec->ext, want->ext, 3);
}

// The records of sorted slots, read a block at a time where they lie close together.
struct SLOT_READER {
  CAT_FILE* f;
  long first = 0, count = 0; // the slots in buf
  std::vector<unsigned char> buf = std::vector<unsigned char>(1024 * sizeof(FILE_ZAP));
  bool read(long slot, FILE_ZAP* rec) {
    if (slot < first || slot >= first + count) {
      first = slot;
      count = read_slots(f, slot, std::min(1024L, f->nslots - slot), buf.data());
      if (count <= 0) return false;
    }
    decrypt_record(reinterpret_cast<unsigned char*>(rec),
                   &buf[static_cast<size_t>(slot - first) * sizeof(FILE_ZAP)]);
    return true;
  }
};

// Splits the slots of one hash into the keys their records really have; false on a read error.
bool split_by_key(SLOT_READER* r, std::vector<long> rest, std::vector<std::vector<long>>* keys) {
  while (rest.size() > 1) {
    FILE_ZAP first, rec;
    if (!r->read(rest[0], &first)) return false;
    std::vector<long> same{rest[0]}, other;
    for (size_t k = 1; k < rest.size(); k++) {
      if (!r->read(rest[k], &rec)) return false;
      (same_place_and_name(&rec, &first) ? same : other).push_back(rest[k]);
    }
    if (same.size() > 1 && first.deleted != '*') keys->push_back(std::move(same));
    rest = std::move(other);
  }
  return true;
}

} // namespace

int find(int fcn, FILE_ZAP* inbuff, FILE_ZAP* outbuff, long lbuff) {
  CAT_FILE* f = cat_file(fcn);
  if (!f || lbuff != REC_LEN) return 0;
  uint32_t key = key_hash(outbuff);
  for (long slot = idx_key_from(&f->idx, key, 0); slot >= 0;
       slot = idx_key_from(&f->idx, key, static_cast<uint32_t>(slot) + 1)) {
    FILE_ZAP rec;
    if (read_record(f, slot, &rec) && same_place_and_name(&rec, outbuff)) {
      *inbuff = rec;
      f->pos = (static_cast<long>(slot) + 1) * REC_LEN;
      return 1;
    }
  }
  f->pos = f->nslots * REC_LEN;
  return 0;
}

int insert(int fcn, FILE_ZAP* inbuff, FILE_ZAP* outbuff, long lbuff) {
  (void)inbuff; // scratch for a scan; the free slot list makes one needless
  CAT_FILE* f = cat_file(fcn);
  if (!f) return 0;
  long slot = idx_lowest_free(&f->idx);
  f->pos = (slot < 0 ? f->nslots : slot) * REC_LEN;
  return writef(fcn, reinterpret_cast<char*>(outbuff), lbuff) == lbuff;
}

int delete_rec(int fcn, FILE_ZAP* buff, long lbuff) {
  if (skip(fcn, -1, static_cast<int>(lbuff)) != 0) return 0;
  buff->deleted = '*';
  return writef(fcn, reinterpret_cast<char*>(buff), lbuff) == lbuff;
}

int change(int fcn, FILE_ZAP* buff, long lbuff) {
  if (skip(fcn, -1, static_cast<int>(lbuff)) != 0) return 0;
  return writef(fcn, reinterpret_cast<char*>(buff), lbuff) == lbuff;
}

// The index keeps every hash that several live records have as one group of slots.
int shared_keys(int fcn, std::vector<std::vector<long>>* keys) {
  keys->clear();
  CAT_FILE* f = cat_file(fcn);
  if (!f || !idx_keys_ready(&f->idx)) return 0;
  SLOT_READER reader{f};
  for (const SLOT_SET& group : f->idx.groups) {
    std::vector<long> slots;
    uint32_t got[256];
    for (uint32_t from = 0;;) {
      int n = set_collect(&group, from, SLOT_BITS, got, 256);
      if (n == 0) break;
      slots.insert(slots.end(), got, got + n);
      from = got[n - 1] + 1;
    }
    if (!split_by_key(&reader, std::move(slots), keys)) return 0;
  }
  std::sort(keys->begin(), keys->end());
  return 1;
}

void clear_buff(FILE_ZAP* buff, long lbuff) {
  std::memset(buff, ' ', static_cast<size_t>(lbuff));
  if (lbuff < REC_LEN) return;
  buff->date.w = 0;
  buff->time.w = 0;
  buff->size = 0;
  buff->ndsk = 0;
}
