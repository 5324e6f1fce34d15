// What the catalog operations know about an open catalog beyond its descriptor: the position
// the record operations work at, the number of whole records (a torn tail is not one), and the
// index. Private to catalog/.
#pragma once

#include "catalog/catalog_file.h"
#include "catalog/catalog_index.h"
#include "catalog/record.h"

#include <cstdint>

struct CAT_FILE {
  int fd;
  long pos;    // byte offset where the next read or write happens
  long nslots; // whole records in the file
  bool writable;
  int write_errno; // why a write fails on a catalog opened for reading only
  CAT_INDEX idx;
};

constexpr long REC_LEN = static_cast<long>(sizeof(FILE_ZAP));

// The open catalog behind a handle, or nullptr when the handle is not one. The one found last
// is tried first, inline: a scan asks for it once for every record.
extern CAT_FILE* cat_last_found;
CAT_FILE* cat_file_lookup(int fcn);
inline CAT_FILE* cat_file(int fcn) {
  CAT_FILE* f = cat_last_found;
  return f && f->fd == fcn ? f : cat_file_lookup(fcn);
}
void decrypt_into(unsigned char* out, const unsigned char* in, long n);
// Reads whole records from slot on into buf; returns how many, or -1 on a read error.
long read_slots(CAT_FILE* f, long slot, long count, unsigned char* buf);
// Hands every whole record of the file to take, as stored (scrambled), in slot order and in
// runs of many records, from the file mapped a window at a time (or with mapped false, read in
// blocks, as where it cannot be mapped); 0 when the file could not be read whole (errno says
// why), which may come after some runs were handed over.
using RECORD_SINK = void (*)(void* ctx, const unsigned char* stored, long n);
int pass_records(CAT_FILE* f, RECORD_SINK take, void* ctx, bool mapped = true);
// Reads and unscrambles the record in slot; 0 when it could not be read whole.
int read_record(CAT_FILE* f, long slot, FILE_ZAP* rec);
