// Making an archive's records from its tree, and gathering what lies under an archive item:
// every path under the item's members' path is read as a part of its own.
#include "catalog/archive_records.h"
#include "base/blank_strings.h"
#include "catalog/archive_path.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_notes.h"
#include "catalog/item_record.h"
#include "catalog/part_name.h"
#include "diskette/drives.h"

#include <cstring>

namespace {

constexpr int PATH_LEN = sizeof(FILE_ZAP::path);

// NAME.EXT with its letters as they stand, unlike archive_level, which makes capitals.
std::string shown(const char* name, const char* ext) {
  std::string n(name, static_cast<size_t>(blnlen(name, 8)));
  if (ext[0] != ' ') n += "." + std::string(ext, static_cast<size_t>(blnlen(ext, 3)));
  return n;
}

// Declared ahead because records_of, dir_records and inner_records call one another, down through
// directories and nested archives.
void records_of(const ARCHIVE_LISTING& l, const ARCHIVE_TREE& t, int dir, const char* path,
                const char* label, MEMBER_RECORDS* out);
void dir_records(const ARCHIVE_LISTING& l, const ARCHIVE_TREE& t, int c, const ITEM_STRU& it,
                 const char* path, const char* label, MEMBER_RECORDS* out);

// An archive inside the archive: its members under its own record's level.
void inner_records(const ARCHIVE_LISTING& inner, const FILE_ZAP& rec, const char* label,
                   MEMBER_RECORDS* out) {
  char sub[PATH_LEN];
  // The inner archive's own record is already in recs by now; when its level does not fit, only
  // its members are lost, reported as one entry.
  if (!archive_members_path(rec.path, rec.name, rec.ext, sub)) {
    out->left_out.push_back(std::string(rec.path, static_cast<size_t>(blnlen(rec.path, PATH_LEN))) +
                            "\\" + shown(rec.name, rec.ext));
    return;
  }
  ARCHIVE_TREE t;
  archive_tree(inner, &t);
  records_of(inner, t, 0, sub, label, out);
}

void records_of(const ARCHIVE_LISTING& l, const ARCHIVE_TREE& t, int dir, const char* path,
                const char* label, MEMBER_RECORDS* out) {
  for (int c : t.nodes[dir].children) {
    const ARCHIVE_ENTRY& e = t.nodes[c];
    ITEM_STRU it;
    // The date and time of dir go along for a child that has no member of its own in the listing.
    archive_item(&it, e, t.nodes[dir].date, t.nodes[dir].time, label);
    FILE_ZAP rec;
    if (!e.dir) {
      record_from_item(&rec, it, 'S', path);
      out->recs.push_back(rec);
      // inner is an index into l.inner, negative for a member that was not listed as an archive.
      int inner = e.member >= 0 ? l.members[e.member].inner : -1;
      if (inner >= 0) inner_records(l.inner[inner], rec, label, out);
      continue;
    }
    dir_records(l, t, c, it, path, label, out);
  }
}

// Directory node c, whose item is it, as a part in place path, and what it holds under it.
void dir_records(const ARCHIVE_LISTING& l, const ARCHIVE_TREE& t, int c, const ITEM_STRU& it,
                 const char* path, const char* label, MEMBER_RECORDS* out) {
  char name[8];
  part_name_from(name, shown(it.name, it.ext).c_str());
  // One entry stands for the whole directory: nothing beneath it is visited or reported
  // separately.
  if (part_unfit(path, name)) {
    out->left_out.push_back(std::string(path, static_cast<size_t>(blnlen(path, PATH_LEN))) + "\\" +
                            t.nodes[c].full);
    return;
  }
  FILE_ZAP rec;
  part_record(&rec, path, name);
  // Set after part_record, so that the part carries the directory's own date, time and note.
  rec.date = it.date;
  rec.time = it.time;
  std::memcpy(rec.info, it.info, sizeof rec.info);
  out->recs.push_back(rec);
  char sub[PATH_LEN];
  std::memcpy(sub, path, PATH_LEN);
  // The count of 1 adds the backslash alone: S:\A.ZIP with part GAMES becomes S:\A.ZIP\GAMES.
  blncat(sub, "\\ ", 1);
  blncat(sub, name, 8);
  records_of(l, t, c, sub, label, out);
}

void read_part(int fcn, const char* path, std::vector<FILE_ZAP>* out) {
  PART_SCAN w;
  FILE_ZAP rec;
  part_open(&w, fcn, path);
  // out may already hold records of the levels above; only those this call adds are descended
  // into.
  size_t from = out->size();
  while (part_next(&w, &rec)) out->push_back(rec);
  // end is fixed before the first descent, as the nested calls append to the same vector and have
  // already walked what they add.
  for (size_t i = from, end = out->size(); i < end; i++) {
    // A copy and not a reference: the nested call may grow the vector and move its records.
    FILE_ZAP r = (*out)[i];
    char sub[PATH_LEN];
    // A ".." record does not lead downwards, so it is kept in out but not followed.
    if (r.name[0] == '.') continue;
    if (r.attr == ATTR_PART) {
      std::memcpy(sub, r.path, PATH_LEN);
      blncat(sub, "\\ ", 1);
      blncat(sub, r.name, 8);
    } else if (!archive_members_path(r.path, r.name, r.ext, sub)) {
      continue;
    }
    read_part(fcn, sub, out);
  }
}

} // namespace

void archive_records(const ARCHIVE_LISTING& l, const char* path, const char* label,
                     MEMBER_RECORDS* out) {
  ARCHIVE_TREE t;
  archive_tree(l, &t);
  records_of(l, t, 0, path, label, out);
}

void archive_dir_records(const ARCHIVE_LISTING& l, int dir, const char* path, const char* label,
                         MEMBER_RECORDS* out) {
  ARCHIVE_TREE t;
  archive_tree(l, &t);
  // Node 0 is the root, which has no record of its own. For it, a number out of range or a file,
  // out stays as it was.
  if (dir <= 0 || dir >= static_cast<int>(t.nodes.size()) || !t.nodes[dir].dir) return;
  // The parent is searched for in the lists of children, since archive_item takes its date and
  // time for a directory that only its members imply.
  int parent = 0;
  for (size_t i = 0; i < t.nodes.size(); i++)
    for (int c : t.nodes[i].children)
      if (c == dir) parent = static_cast<int>(i);
  ITEM_STRU it;
  archive_item(&it, t.nodes[dir], t.nodes[parent].date, t.nodes[parent].time, label);
  dir_records(l, t, dir, it, path, label, out);
}

void records_under(int fcn, const FILE_ZAP& rec, std::vector<FILE_ZAP>* out) {
  char path[PATH_LEN];
  // What a part holds lies under its plain path and not under an archive level, so a part gives
  // nothing here.
  if (rec.attr == ATTR_PART || !archive_members_path(rec.path, rec.name, rec.ext, path)) return;
  read_part(fcn, path, out);
}

long members_of(const std::vector<FILE_ZAP>& recs) {
  long n = 0;
  for (const FILE_ZAP& r : recs) n += !(r.attr == ATTR_PART && r.name[0] == '.');
  return n;
}

bool moved_path(const FILE_ZAP& rec, const char* from, const char* to, char* out) {
  int from_len = blnlen(from, PATH_LEN), to_len = blnlen(to, PATH_LEN);
  int len = blnlen(rec.path, PATH_LEN);
  // The bytes are compared as they stand, so from must have the same case as the stored path.
  if (len < from_len || std::memcmp(rec.path, from, static_cast<size_t>(from_len)) != 0)
    return false;
  // With from of 12 characters and to of 20, a path of 72 would become 80 and is refused; one of
  // 71 just fits.
  if (len - from_len + to_len > PATH_LEN) return false;
  std::memset(out, ' ', PATH_LEN);
  std::memcpy(out, to, static_cast<size_t>(to_len));
  // The tail keeps its leading backslash, and a record lying directly in from has an empty tail
  // and gets to itself.
  std::memcpy(out + to_len, rec.path + from_len, static_cast<size_t>(len - from_len));
  return true;
}

bool records_fit_under(const std::vector<FILE_ZAP>& recs, const char* from, const char* to) {
  char path[PATH_LEN];
  for (const FILE_ZAP& r : recs)
    if (!moved_path(r, from, to, path)) return false;
  return true;
}

void records_copied(const std::vector<FILE_ZAP>& recs, const char* from, const char* to,
                    COPIED_RECORDS* out) {
  for (const FILE_ZAP& r : recs) {
    FILE_ZAP rec = r;
    bool back = r.attr == ATTR_PART && r.name[0] == '.';
    // The path is read from r and written to the copy, as moved_path blanks its output before
    // reading the source.
    bool fits = moved_path(r, from, to, rec.path);
    // A part is entered through its own path, one level below its record's.
    if (fits && r.attr == ATTR_PART && !back)
      fits = blnlen(rec.path, PATH_LEN) + 1 + blnlen(rec.name, 8) <= PATH_LEN;
    // What a dropped part holds needs no tracking: those records carry the part's own path, so
    // moved_path refuses them in turn and each is counted.
    if (fits)
      out->recs.push_back(rec);
    else
      out->left_out += !back;
  }
}

void archive_item(ITEM_STRU* it, const ARCHIVE_ENTRY& e, uint16_t dir_date, uint16_t dir_time,
                  const char* label) {
  FIND_RESULT f{};
  f.attrib = e.dir ? FA_DIREC : FA_ARCH;
  // A negative member marks an entry with no date of its own, so the directory's stands in.
  f.date = e.member < 0 ? dir_date : e.date;
  f.time = e.member < 0 ? dir_time : e.time;
  f.size = e.size;
  dos_name_text(e.short_name, f.name);
  disk_item(it, f, label);
  // The note goes in last, into the item that disk_item has filled.
  if (e.long_name) note_with_long_name(it->info, e.full);
}
