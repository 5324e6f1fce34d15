// The rename of a box or a diskette, kept safe by a record of its own, RENAMING in the program's
// part [DISKS]: its box and disk are the new names, its note the old ones and whether the whole
// box goes.
// Records already renamed no longer carry the old names, so running it again only finishes it.
#include "catalog/box_rename.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* PENDING = "RENAMING";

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
  for (int i = 12; i < 60; i++)
    if (rec.info[i] != ' ') return false;
  return true;
}

bool renamed(const FILE_ZAP& rec, const RENAME& r) {
  return rec.deleted != '*' && !is_pending(rec) && std::memcmp(rec.box, r.box, 6) == 0 &&
         (r.whole_box || std::memcmp(rec.disk, r.disk, 5) == 0);
}

bool no_change(const RENAME& r) {
  return std::memcmp(r.box, r.new_box, 6) == 0 &&
         (r.whole_box || std::memcmp(r.disk, r.new_disk, 5) == 0);
}

// Every record that carries the old names rewritten in its slot.
int rewrite_all(int fcn, const RENAME& r, long* changed) {
  CAT_SCAN s;
  scan_open(&s, fcn);
  FILE_ZAP rec;
  int ok = 1;
  while (ok && scan_next(&s, &rec)) {
    if (!renamed(rec, r)) continue;
    std::memcpy(rec.box, r.new_box, 6);
    if (!r.whole_box) std::memcpy(rec.disk, r.new_disk, 5);
    gotop(fcn);
    skip(fcn, static_cast<int>(s.next_slot - 1), sizeof rec);
    errno = 0;
    ok = writef(fcn, reinterpret_cast<char*>(&rec), sizeof rec) == sizeof rec;
    if (!ok && errno == 0) errno = ENOSPC;
    *changed += ok;
  }
  if (ok && s.failed) ok = 0, errno = errno ? errno : EIO;
  scan_close(&s);
  return ok;
}

// Rewrites, makes it durable, and lets the pending record go.
int finish(int fcn, const RENAME& r, long* changed) {
  if (!rewrite_all(fcn, r, changed) || !flushf(fcn)) return 0;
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
  return finish(fcn, r, changed);
}

namespace {

// Whether the diskettes' part holds a rename left half done, read through that part's own list
// of records: start-up asks it of every catalog, and a find would load the key table of the
// whole catalog for it.
bool pending_in_part(int fcn) {
  FILE_ZAP key, rec;
  pending_key(&key);
  PART_SCAN w;
  part_open(&w, fcn, key.path);
  while (part_next(&w, &rec))
    if (is_pending(rec)) return true;
  return false;
}

} // namespace

int rename_resume(int fcn, long* changed) {
  *changed = 0;
  FILE_ZAP key, found;
  pending_key(&key);
  if (!pending_in_part(fcn)) return 1;
  if (!find(fcn, &found, &key, sizeof key) || !is_pending(found)) return 1;
  RENAME r;
  rename_from(found, &r);
  return finish(fcn, r, changed);
}

int rename_pending(int fcn) {
  return pending_in_part(fcn);
}

bool program_record(const FILE_ZAP& rec) {
  DISK_ID id;
  return is_pending(rec) || identity_of(rec, &id);
}
