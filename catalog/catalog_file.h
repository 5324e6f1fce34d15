// The catalog file BASE.FBD: a flat run of scrambled 175-byte FILE_ZAP records, slot k at byte
// k * 175, deleted slots marked '*' and reused lowest first. The file is locked for the whole
// run; a torn tail (a length that is not a multiple of 175) is never read as a record.
// Operations work at the file's current position, as the record operations always have.
#pragma once

#include "catalog/record.h"

#include <cstdint>

extern int fcfbd;                // the open catalog
extern long lbuff;               // 175, the record length
extern FILE_ZAP inbuff, outbuff; // scratch: searches read into inbuff, commands build outbuff

// The one-byte scrambling value; files written with one value read only with the same.
constexpr unsigned char SCRAMBLE_K = 0x5A;

// Opens (or creates empty) the catalog for reading and writing and locks it; -1 on failure,
// with the reason in openf_error(). An existing catalog that may not be written is opened for
// reading only (catalog_read_only), and every write on it fails with that reason in errno.
int openf(const char* name);
const char* openf_error();
int catalog_read_only(int fcn);
// Opens an existing catalog for reading only, for the tools, under a lock shared with other
// readers. A writer's lock (a running tavorn) does not keep a reader out, since every record is
// written with one positioned write; openf_read_busy() then says 1. With OPEN_SCAN_ONLY no
// index is built, for a reader that only scans (find then finds nothing). -1 with openf_error().
constexpr int OPEN_SCAN_ONLY = 1;
int openf_read(const char* name, int flags = 0);
int openf_read_busy();
void scramble(unsigned char* buff, long len);
void decrypt(char* buff, long len);
// Unscrambles one whole record from in to out, which must not overlap, in vector registers.
void decrypt_record(unsigned char* out, const unsigned char* in);
// Bytes read: lbuff for a record, 0 at the end (or at a torn tail), -1 on error.
int readf(int fcn, char* buff, long len);
// Bytes written (lbuff), or -1 when the record could not be written whole.
int writef(int fcn, char* buff, long len);
// Appends two records at the end in one write (a part and its ".."): 1, or 0 with errno set and
// neither stored.
int append_pair(int fcn, const FILE_ZAP* first, const FILE_ZAP* second);
// Marks the live records of the place and name of first and second (a part and its "..")
// deleted: in one write when they lie within a page of the file, else one straight after the
// other; a file-size limit refuses it before either is marked. 1 (also when neither is there),
// or 0 with errno set.
int delete_pair(int fcn, const FILE_ZAP* first, const FILE_ZAP* second);
int closef(int fcn);
int gotop(int fcn);
int gobot(int fcn);
int skip(int fcn, int nzap, int lzap);
// These report 1 when the record reached the file, 0 when it did not.
int delete_rec(int fcn, FILE_ZAP* buff, long len);
int change(int fcn, FILE_ZAP* buff, long len);
int insert(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len);
int find(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len);
// Stores n records as n inserts in turn would (deleted slots reused lowest first), those that go
// past the end in one write; how many were stored. A write cut short leaves the file ending
// with the last whole record, errno saying why.
long insert_records(int fcn, const FILE_ZAP* recs, long n);
void clear_buff(FILE_ZAP* buff, long len);
// Makes what was written survive a power cut (fdatasync); 1 on success.
int flushf(int fcn);
// Bytes past the last whole record: what an append cut short left behind, which the next record
// written at the end goes over. 0 for a sound file.
long torn_tail_bytes(int fcn);
// Whole records in the catalog, deleted ones included.
long catalog_slots(int fcn);

// A sequential scan of the whole catalog in large blocks, for the tools:
//   CAT_SCAN s; scan_open(&s, fcfbd); while (scan_next(&s, &inbuff)) ...; scan_close(&s);
// scan_next delivers every whole record (deleted ones included), unscrambled, in slot order.
// Scans leave the record position alone, so that a change or delete_rec after a scan still
// rewrites the record that the find before it found.
struct CAT_SCAN {
  int fcn;
  long next_slot; // slot of the record the next scan_next delivers
  unsigned char* block;
  int in_block, at; // records in the block, and the next one to deliver
  int failed;       // a read error ended the scan
};
void scan_open(CAT_SCAN* s, int fcn);
int scan_next(CAT_SCAN* s, FILE_ZAP* rec);
void scan_close(CAT_SCAN* s);

// The live records of one part, in file order: those whose path equals `path` (a 79-character
// field) over all its 79 characters, read through the index's list of the part, so that the
// cost follows the part and not the catalog. For the panel fill and the counting of a part:
//   PART_SCAN w; part_open(&w, fcfbd, path); while (part_next(&w, &rec)) ...;
// It allocates nothing, needs no closing and leaves the record position alone; slot is the slot
// of the record delivered last (-1 before the first).
constexpr int PART_BLOCK = 64;
struct PART_SCAN {
  int fcn;
  char path[79];
  int path_len;
  uint32_t hash;
  long next_slot; // no record of the part below it is still to come
  long slot;
  int failed;       // a read error ended the scan
  long block_first; // the slot at the start of block
  uint32_t slots[PART_BLOCK];
  int in_block, at; // the part's slots in the block, and the next one to deliver
  unsigned char block[PART_BLOCK * sizeof(FILE_ZAP)];
};
void part_open(PART_SCAN* w, int fcn, const char* path);
int part_next(PART_SCAN* w, FILE_ZAP* rec);
