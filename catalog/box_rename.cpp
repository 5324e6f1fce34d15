// The rename of a box or a diskette, kept safe by a record of its own, RENAMING in the program's
// part [DISKS]: its box and disk are the new names, its note the old ones and whether the whole
// box goes.
// Records already renamed no longer carry the old names, so running it again only finishes it.
#include "catalog/box_rename.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* PENDING = "RENAMING";
constexpr long REC = sizeof(FILE_ZAP);
// The kernel copies a write into the file's pages one page at a time, and a kill between two
// pages leaves a record that spans them half new. As a stored byte mixes every plain byte
// after it, such a record reads back whole but for the plain byte just before the page's
// edge: the pending record keeps that byte of the record in flight, so that the rename
// finished later mends it.
constexpr long PAGE = 4096;
// The marker in the pending record's note: '@', the slot (10 digits), the byte (2 hex digits).
constexpr int MARK_AT = 12, MARK_LEN = 13;

void pending_key(FILE_ZAP* rec) {
  clear_buff(rec, sizeof *rec);
  rec->drive = 'S';
  reserved_field(rec->path, IDENTITY_PLACE);
  std::memcpy(rec->name, PENDING, 8);
  rec->attr = ATTR_FILE;
}

void pending_record(FILE_ZAP* rec, const RENAME& r) {
  pending_key(rec);
  std::memcpy(rec->box, r.new_box, 6);
  std::memcpy(rec->disk, r.new_disk, 5);
  std::memcpy(rec->info, r.box, 6);
  std::memcpy(rec->info + 6, r.disk, 5);
  rec->info[11] = r.whole_box ? 'B' : 'D';
}

void rename_from(const FILE_ZAP& rec, RENAME* r) {
  std::memcpy(r->new_box, rec.box, 6);
  std::memcpy(r->new_disk, rec.disk, 5);
  std::memcpy(r->box, rec.info, 6);
  std::memcpy(r->disk, rec.info + 6, 5);
  r->whole_box = rec.info[11] == 'B';
}

// The whole shape pending_record gives, so that a user's item named RENAMING is not taken for
// a rename to finish.
bool is_pending(const FILE_ZAP& rec) {
  char place[79];
  reserved_field(place, IDENTITY_PLACE);
  if (rec.deleted == '*' || std::memcmp(rec.path, place, 79) != 0) return false;
  if (std::memcmp(rec.name, PENDING, 8) != 0 || std::memcmp(rec.ext, "   ", 3) != 0) return false;
  if (rec.attr != ATTR_FILE || (rec.info[11] != 'B' && rec.info[11] != 'D')) return false;
  int blank_from = MARK_AT;
  if (rec.info[MARK_AT] == '@') {
    for (int i = MARK_AT + 1; i < MARK_AT + MARK_LEN; i++)
      if (!std::isxdigit(static_cast<unsigned char>(rec.info[i]))) return false;
    blank_from = MARK_AT + MARK_LEN;
  }
  for (int i = blank_from; i < 60; i++)
    if (rec.info[i] != ' ') return false;
  return true;
}

// Where a page's edge falls inside the record of a slot (1..174 bytes in), or 0.
long page_edge(long slot) {
  long start = slot * REC, edge = (start / PAGE + 1) * PAGE;
  return edge - start < REC ? edge - start : 0;
}

// The record in flight the pending record names: its slot and the plain byte before the edge.
bool marked(const FILE_ZAP& pending, long* slot, unsigned char* byte) {
  if (pending.info[MARK_AT] != '@') return false;
  char text[MARK_LEN + 1] = {};
  std::memcpy(text, pending.info + MARK_AT + 1, MARK_LEN - 1);
  unsigned value = 0;
  if (std::sscanf(text, "%10ld%2x", slot, &value) != 2) return false;
  *byte = static_cast<unsigned char>(value);
  return page_edge(*slot) > 0;
}

bool renamed(const FILE_ZAP& rec, const RENAME& r) {
  return rec.deleted != '*' && !is_pending(rec) && std::memcmp(rec.box, r.box, 6) == 0 &&
         (r.whole_box || std::memcmp(rec.disk, r.disk, 5) == 0);
}

bool no_change(const RENAME& r) {
  return std::memcmp(r.box, r.new_box, 6) == 0 &&
         (r.whole_box || std::memcmp(r.disk, r.new_disk, 5) == 0);
}

void give_new_names(FILE_ZAP* rec, const RENAME& r) {
  std::memcpy(rec->box, r.new_box, 6);
  if (!r.whole_box) std::memcpy(rec->disk, r.new_disk, 5);
}

int write_slot(int fcn, long slot, FILE_ZAP* rec) {
  gotop(fcn);
  skip(fcn, static_cast<int>(slot), sizeof *rec);
  errno = 0;
  int ok = writef(fcn, reinterpret_cast<char*>(rec), sizeof *rec) == sizeof *rec;
  if (!ok && errno == 0) errno = ENOSPC;
  return ok;
}

// The pending record and its slot, kept to name the record in flight. Its own rewrite changes
// the marker alone, so it can only tear when a page's edge falls inside the record before the
// marker's end: such a slot names nothing (the rare record in flight is then left as it is).
struct IN_FLIGHT {
  FILE_ZAP pending;
  long slot = -1;
};

bool marks_safely(long slot) {
  long edge = page_edge(slot);
  return slot >= 0 &&
         (edge == 0 || edge >= static_cast<long>(offsetof(FILE_ZAP, info)) + MARK_AT + MARK_LEN);
}

int mark_in_flight(int fcn, IN_FLIGHT* f, long slot, const FILE_ZAP& rec) {
  // A slot has at most ten digits: the catalog numbers fewer than 2^32 of them.
  if (!marks_safely(f->slot) || slot > 9999999999L) return 1;
  char text[32];
  std::snprintf(text, sizeof text, "@%010ld%02x", slot,
                reinterpret_cast<const unsigned char*>(&rec)[page_edge(slot) - 1]);
  std::memcpy(f->pending.info + MARK_AT, text, MARK_LEN);
  return write_slot(fcn, f->slot, &f->pending);
}

// The record a kill may have left half written, made whole with the new names.
int mend_in_flight(int fcn, const FILE_ZAP& pending, const RENAME& r, long* changed) {
  long slot = 0;
  unsigned char byte = 0;
  if (!marked(pending, &slot, &byte) || slot >= catalog_slots(fcn)) return 1;
  FILE_ZAP rec;
  gotop(fcn);
  skip(fcn, static_cast<int>(slot), sizeof rec);
  if (readf(fcn, reinterpret_cast<char*>(&rec), sizeof rec) != sizeof rec) return 1;
  FILE_ZAP mended = rec;
  reinterpret_cast<unsigned char*>(&mended)[page_edge(slot) - 1] = byte;
  give_new_names(&mended, r);
  if (std::memcmp(&mended, &rec, sizeof rec) == 0) return 1;
  int ok = write_slot(fcn, slot, &mended);
  *changed += ok;
  return ok;
}

// Every record that carries the old names rewritten in its slot.
int rewrite_all(int fcn, IN_FLIGHT* f, const RENAME& r, long* changed) {
  CAT_SCAN s;
  scan_open(&s, fcn);
  FILE_ZAP rec;
  int ok = 1;
  while (ok && scan_next(&s, &rec)) {
    if (!renamed(rec, r)) continue;
    give_new_names(&rec, r);
    long slot = s.next_slot - 1;
    ok = (page_edge(slot) == 0 || mark_in_flight(fcn, f, slot, rec)) && write_slot(fcn, slot, &rec);
    *changed += ok;
  }
  if (ok && s.failed) ok = 0, errno = errno ? errno : EIO;
  scan_close(&s);
  return ok;
}

// The pending record's slot, or -1, read through the diskettes' part's own list of records:
// start-up asks it of every catalog, and a find would load the key table of the whole catalog.
long pending_slot(int fcn) {
  FILE_ZAP key, rec;
  pending_key(&key);
  PART_SCAN w;
  part_open(&w, fcn, key.path);
  while (part_next(&w, &rec))
    if (is_pending(rec)) return w.slot;
  return -1;
}

// Mends the record left in flight, rewrites, makes it durable, and lets the pending record go.
int finish(int fcn, const FILE_ZAP& pending, const RENAME& r, long* changed) {
  IN_FLIGHT f{pending, pending_slot(fcn)};
  if (!mend_in_flight(fcn, pending, r, changed) || !rewrite_all(fcn, &f, r, changed) ||
      !flushf(fcn))
    return 0;
  FILE_ZAP key, found;
  pending_key(&key);
  errno = 0;
  if (find(fcn, &found, &key, sizeof key) && is_pending(found) &&
      !delete_rec(fcn, &found, sizeof found))
    return 0;
  return flushf(fcn);
}

} // namespace

long rename_count(int fcn, const RENAME& r) {
  if (no_change(r)) return 0;
  CAT_SCAN s;
  scan_open(&s, fcn);
  FILE_ZAP rec;
  long n = 0;
  while (scan_next(&s, &rec)) n += renamed(rec, r);
  scan_close(&s);
  return n;
}

int rename_run(int fcn, const RENAME& r, long* changed) {
  *changed = 0;
  if (!rename_resume(fcn, changed)) return 0;
  *changed = 0;
  if (no_change(r)) return 1;
  FILE_ZAP rec, scratch;
  pending_record(&rec, r);
  errno = 0;
  if (!insert(fcn, &scratch, &rec, sizeof rec) || !flushf(fcn)) return 0;
  return finish(fcn, rec, r, changed);
}

int rename_resume(int fcn, long* changed) {
  *changed = 0;
  FILE_ZAP key, found;
  pending_key(&key);
  if (pending_slot(fcn) < 0) return 1;
  if (!find(fcn, &found, &key, sizeof key) || !is_pending(found)) return 1;
  RENAME r;
  rename_from(found, &r);
  return finish(fcn, found, r, changed);
}

int rename_pending(int fcn) {
  return pending_slot(fcn) >= 0;
}

bool program_record(const FILE_ZAP& rec) {
  DISK_ID id;
  return is_pending(rec) || identity_of(rec, &id);
}
