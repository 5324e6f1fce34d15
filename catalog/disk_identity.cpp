// The identity records of the diskettes: how an identity is written into an ordinary record and
// read back, and how the one of a given diskette is found among those kept.
#include "catalog/disk_identity.h"
#include "catalog/catalog_file.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Stands in the name field for the eight hex digits; its N is no hex digit, so the two forms can't
// be confused on reading back.
constexpr const char* NO_SERIAL = "NOSERIAL";

// Blanks first, then at most width bytes of the text: a short text ends up padded, a long one cut,
// and no NUL is written, so the field may only be compared by width.
void put_text(char* field, int width, const char* text) {
  std::memset(field, ' ', static_cast<size_t>(width));
  std::memcpy(field, text, std::min(std::strlen(text), static_cast<size_t>(width)));
}

bool same_names(const DISK_ID& a, const DISK_ID& b) {
  return std::memcmp(a.box, b.box, 6) == 0 && std::memcmp(a.disk, b.disk, 5) == 0;
}

bool hex_name(const char* name) {
  for (int i = 0; i < 8; i++)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// The extension identity_record gives: blank, or 1 to 999 from its first place.
bool nth_ext(const char* ext) {
  // "7  " and "12 " pass; "07 ", "0  " and "1 2" do not, since %d in identity_record writes
  // neither leading zeros nor gaps.
  int digits = 0;
  while (digits < 3 && std::isdigit(static_cast<unsigned char>(ext[digits]))) digits++;
  for (int i = digits; i < 3; i++)
    if (ext[i] != ' ') return false;
  return digits == 0 || ext[0] != '0';
}

} // namespace

bool reserved_path(const char* path) {
  constexpr size_t n = sizeof IDENTITY_PLACE - 1;
  // The byte after the eight compared must end the path or start a deeper level, so \[DISKS]2 is
  // not reserved.
  return std::memcmp(path, IDENTITY_PLACE, n) == 0 && (path[n] == ' ' || path[n] == '\\');
}

bool reserved_for_program(const char* path, const char* name) {
  if (reserved_path(path)) return true;
  // From here only a wholly blank path, the root, goes on to the comparison of the name.
  for (int i = 0; i < 79; i++)
    if (path[i] != ' ') return false;
  for (int i = 0; i < 8; i++)
    if (std::toupper(static_cast<unsigned char>(name[i])) != IDENTITY_PART[i]) return false;
  return true;
}

void reserved_field(char* path, const char* place) {
  put_text(path, 79, place);
}

std::string serial_text(uint32_t serial) {
  char t[16];
  // Both halves keep their leading zeros: 0x2F gives 0000-002F. identity_of compares notes with
  // this very form, so changing it would disown the records already kept.
  std::snprintf(t, sizeof t, "%04" PRIX32 "-%04" PRIX32, serial >> 16, serial & 0xFFFFu);
  return t;
}

void identity_record(FILE_ZAP* rec, const DISK_ID& id, int nth) {
  clear_buff(rec, sizeof *rec);
  rec->drive = 'S';
  reserved_field(rec->path, IDENTITY_PLACE);
  char name[9];
  std::snprintf(name, sizeof name, "%08" PRIX32, id.serial);
  put_text(rec->name, 8, id.has_serial ? name : NO_SERIAL);
  char ext[4] = "";
  if (nth > 0) std::snprintf(ext, sizeof ext, "%d", nth % 1000);
  put_text(rec->ext, 3, ext);
  rec->attr = ATTR_FILE;
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // Packed as DOS does it, years from 1980 above four bits of month and five of day: 15 March 2024
  // is 44 << 9 | 3 << 5 | 15 = 586Fh. The time holds seconds halved.
  rec->date.w = static_cast<uint16_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
  rec->time.w = static_cast<uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
  // The field has 32 bits; a size beyond them is stored as -1, not known, though the note still
  // shows the full figure.
  rec->size = static_cast<int32_t>(id.size < 0 || id.size > INT32_MAX ? -1 : id.size);
  std::memcpy(rec->box, id.box, 6);
  std::memcpy(rec->disk, id.disk, 5);
  char note[61];
  std::snprintf(note, sizeof note, "serial %s, %lld bytes free of %lld",
                id.has_serial ? serial_text(id.serial).c_str() : "none", id.free, id.size);
  put_text(rec->info, 60, note);
}

// The inverse of identity_record. *id is written only after every test has passed, so a false
// return leaves it as it was.
bool identity_of(const FILE_ZAP& rec, DISK_ID* id) {
  char place[80];
  reserved_field(place, IDENTITY_PLACE);
  // The whole field is compared, so a record deeper in the part, which reserved_path accepts, is
  // refused here.
  if (rec.deleted == '*' || std::memcmp(rec.path, place, 79) != 0) return false;
  if (rec.attr != ATTR_FILE || !nth_ext(rec.ext)) return false;
  if (!hex_name(rec.name) && std::memcmp(rec.name, NO_SERIAL, 8) != 0) return false;
  char name[9] = {};
  std::memcpy(name, rec.name, 8);
  bool has_serial = std::strcmp(name, NO_SERIAL) != 0;
  uint32_t serial = has_serial ? static_cast<uint32_t>(std::strtoul(name, nullptr, 16)) : 0;
  // The note says the serial the name gives: a user's file named like one says something else.
  char note[61] = {};
  std::memcpy(note, rec.info, 60);
  std::string said = "serial " + (has_serial ? serial_text(serial) : std::string("none")) + ", ";
  if (std::strncmp(note, said.c_str(), said.size()) != 0) return false;
  std::memcpy(id->box, rec.box, 6);
  std::memcpy(id->disk, rec.disk, 5);
  id->has_serial = has_serial;
  id->serial = serial;
  long long free = -1, size = -1;
  // Starts at the ", " that ends said, which the format matches again. The free space exists only
  // in the note; the size read here just proves the wording complete, and the record's own field
  // is used.
  if (std::sscanf(note + said.size() - 2, ", %lld bytes free of %lld", &free, &size) != 2)
    free = -1;
  id->free = free;
  id->size = rec.size;
  return true;
}

std::vector<DISK_ID> identities_of(int fcn, const char* box, const char* disk,
                                   std::vector<long>* slots) {
  std::vector<DISK_ID> kept;
  char place[79];
  reserved_field(place, IDENTITY_PLACE);
  PART_SCAN w;
  part_open(&w, fcn, place);
  FILE_ZAP rec;
  DISK_ID id;
  while (part_next(&w, &rec))
    if (identity_of(rec, &id) && std::memcmp(id.box, box, 6) == 0 &&
        std::memcmp(id.disk, disk, 5) == 0) {
      kept.push_back(id);
      // Appended in step with kept, without clearing: the two match index for index only if the
      // caller passes an empty vector.
      if (slots) slots->push_back(w.slot);
    }
  return kept;
}

// The serial is compared even when neither side has one, so an identity without a serial must
// carry 0 there, as identity_of gives it.
int same_diskette_at(const std::vector<DISK_ID>& kept, const DISK_ID& id) {
  for (size_t i = 0; i < kept.size(); i++)
    if (same_names(kept[i], id) && kept[i].has_serial == id.has_serial &&
        kept[i].serial == id.serial)
      return static_cast<int>(i);
  return -1;
}

int other_serial_at(const std::vector<DISK_ID>& kept, const DISK_ID& id) {
  // Once the diskette itself is known not to be kept, any record of its names that has a serial
  // must have another one.
  if (!id.has_serial || same_diskette_at(kept, id) >= 0) return -1;
  for (size_t i = 0; i < kept.size(); i++)
    if (same_names(kept[i], id) && kept[i].has_serial) return static_cast<int>(i);
  return -1;
}

void identity_to_store(int fcn, const DISK_ID& id, FILE_ZAP* rec, int* there) {
  identity_to_store(fcn, identities_of(fcn, id.box, id.disk), id, rec, there);
}

void identity_to_store(int fcn, const std::vector<DISK_ID>& kept, const DISK_ID& id, FILE_ZAP* rec,
                       int* there, int from_nth) {
  FILE_ZAP found;
  int i = same_diskette_at(kept, id);
  // A kept diskette is looked for from the blank extension, as from_nth speaks only of new ones.
  // Records of the same serial but other names are stepped over: if they hold blank and 1, a new
  // diskette gets 2.
  for (int nth = i >= 0 ? 0 : from_nth; nth < 1000; nth++) {
    identity_record(rec, id, nth);
    bool taken = find(fcn, &found, rec, sizeof *rec);
    DISK_ID was;
    if (taken && i >= 0 && identity_of(found, &was) && same_names(was, id)) {
      // find left the catalog just past it, where change rewrites it; a record that says the
      // same but for when it was stamped is left as it is
      FILE_ZAP now = *rec;
      // identity_record stamped rec with the present moment; with the old stamp put in the copy,
      // only a real difference in size, note or another field makes the result 1.
      now.date = found.date;
      now.time = found.time;
      *there = std::memcmp(&now, &found, sizeof now) == 0 ? 2 : 1;
      return;
    }
    if (!taken) {
      *there = 0;
      return;
    }
  }
  *there = 1; // a thousand diskettes of one serial: the last one is taken over
}
