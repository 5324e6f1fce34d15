// Reading one image into records and storing them. The directory search, the DISK table's item
// and the record Copy makes of it are the program's own (dos_findfirst, disk_item,
// record_from_item), and so are the part and its ".." (part_record, insert_part), so that a
// box catalogued here is exactly what cataloguing it by hand would give.
#include "tools/fbd_add_image.h"
#include "base/blank_strings.h"
#include "base/cp866.h"
#include "catalog/archive_path.h"
#include "catalog/archive_records.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_notes.h"
#include "catalog/item_record.h"
#include "catalog/part_name.h"
#include "diskette/archive_listing.h"
#include "diskette/disk_file.h"
#include "diskette/drives.h"

#include <cerrno>
#include <cstring>
#include <unordered_set>

namespace {

// More entries than any diskette holds: the directories lead back into each other.
constexpr long MAX_ENTRIES = 65536;
constexpr int PATH_LEN = sizeof(FILE_ZAP::path);

void put_path(char* path, const std::string& place) {
  std::memset(path, ' ', PATH_LEN);
  std::memcpy(path, place.data(), std::min<size_t>(place.size(), PATH_LEN));
}

// A window text of part_unfit as one line.
std::string one_line(const char* text) {
  std::string s = text;
  for (char& c : s)
    if (c == '\n') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// NAME.EXT as the DISK table's info line shows it: the name, and a dot and the extension when
// there is one.
std::string shown_name(const char* name, const char* ext) {
  std::string n = std::string(name, static_cast<size_t>(blnlen(name, 8)));
  if (ext[0] != ' ') n += "." + std::string(ext, static_cast<size_t>(blnlen(ext, 3)));
  return n;
}

bool damaged(const std::string& dir, std::string* why) {
  *why = "damaged: the directory " + (dir.empty() ? std::string("\\") : cp866_text_to_utf8(dir)) +
         ": " + drive_error_text(drive_error());
  return false;
}

// The parts' full paths that could not be made: what would lie in them is skipped too.
bool lies_in(const std::string& place, const std::vector<std::string>& blocked) {
  for (const std::string& b : blocked)
    if (place.compare(0, b.size(), b) == 0 && (place.size() == b.size() || place[b.size()] == '\\'))
      return true;
  return false;
}

std::string full_path(const FILE_ZAP& part) {
  return trimmed(part.path, PATH_LEN) + "\\" + trimmed(part.name, 8);
}

std::string disk_of(const FILE_ZAP& rec) {
  std::string box = trimmed(rec.box, 6), disk = trimmed(rec.disk, 5);
  return cp866_text_to_utf8(box.empty() && disk.empty() ? "no box or disk" : box + " " + disk);
}

bool same_diskette(const FILE_ZAP& a, const FILE_ZAP& b) {
  return std::memcmp(a.box, b.box, sizeof a.box) == 0 &&
         std::memcmp(a.disk, b.disk, sizeof a.disk) == 0;
}

// The entries of a directory, "." and ".." left out, as the DISK table's items with the notes
// its DESCRIPT.ION and FILE_ID.DIZ give them; the root's FILE_ID.DIZ is the image's own note.
// dir is found by walk, its entries' own names (a directory's name may hold what no path can
// spell); the text is for the messages.
bool list_dir(int drive, const std::string& dir, const DIR_WALK& walk, const char* label,
              IMAGE_PLAN* plan, std::vector<ITEM_STRU>* items, std::vector<FIND_RESULT>* found,
              std::string* why) {
  FIND_RESULT f;
  int got = dos_findfirst_in(drive, walk, "*.*",
                             FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_DIREC | FA_ARCH, &f);
  // A subdirectory always holds its "." and "..": finding nothing means it could not be opened.
  if (got != 0 && (!dir.empty() || drive_error() != DRIVE_NOT_FOUND)) return damaged(dir, why);
  for (; got == 0; got = dos_findnext(&f)) {
    if (++plan->entries > MAX_ENTRIES) {
      *why = "damaged: its directories lead back into each other";
      return false;
    }
    if (std::strcmp(f.name, ".") == 0 || std::strcmp(f.name, "..") == 0)
      continue; // a part gets its own ".."
    items->emplace_back();
    disk_item(&items->back(), f, label);
    found->push_back(f);
  }
  if (drive_error() != DRIVE_NOT_FOUND) return damaged(dir, why);
  char* dir_note = dir.empty() ? plan->note : nullptr;
  int diz = give_notes(drive, walk, items->data(), static_cast<int>(items->size()), dir_note);
  for (size_t i = 0; i < items->size(); i++)
    if ((*found)[i].long_name[0]) note_with_long_name((*items)[i].info, (*found)[i].long_name);
  if (dir_note) plan->has_note = diz;
  return true;
}

// A file whose sectors could not be read: its record is stored, and the user hears that what
// an archive would hold is missing.
void unreadable(const std::string& path, const char* what, const char* then, IMAGE_PLAN* plan) {
  plan->left_out.push_back(std::string(what) + " " + cp866_text_to_utf8(path) +
                           " could not be read (" + drive_error_text(drive_error()) + "): " + then);
}

// The file found as f, when its first sector says it may be an archive (most files are told
// apart by it, so only archives and programs are read whole), kept to be listed with the
// image's other archives.
void plan_maybe_archive(const FIND_RESULT& f, const std::string& path, const FILE_ZAP& rec,
                        IMAGE_PLAN* plan) {
  std::string bytes;
  if (!disk_file_start(f, SECTOR_BYTES, &bytes))
    return unreadable(path, "the file", "whether it is an archive is not known", plan);
  if (!archive_may_start(bytes) || f.size > ARCHIVE_FILE_LIMIT) return;
  if (f.size > bytes.size() && !disk_file_start(f, f.size, &bytes))
    return unreadable(path, "the archive", "its members are left out", plan);
  plan->maybe_archives.push_back({rec, path, std::move(bytes)});
}

// dir: the directory on the image ("" for the root, "\GAMES"), place: its part in the catalog.
bool plan_dir(int drive, const std::string& dir, const DIR_WALK& walk, const std::string& place,
              const char* label, IMAGE_PLAN* plan, std::string* why) {
  std::vector<ITEM_STRU> items;
  std::vector<FIND_RESULT> found;
  if (!list_dir(drive, dir, walk, label, plan, &items, &found, why)) return false;
  char path[PATH_LEN];
  put_path(path, place);
  for (size_t i = 0; i < items.size(); i++) {
    const ITEM_STRU& it = items[i];
    FILE_ZAP rec;
    if (!(found[i].attrib & FA_DIREC)) {
      record_from_item(&rec, it, 'S', path);
      plan->recs.push_back(rec);
      if (plan->archives) plan_maybe_archive(found[i], dir + "\\" + found[i].name, rec, plan);
      continue;
    }
    char name[8];
    part_name_from(name, shown_name(it.name, it.ext).c_str());
    std::string sub = dir + "\\" + found[i].name;
    if (const char* unfit = part_unfit(path, name)) {
      plan->left_out.push_back("the directory " + cp866_text_to_utf8(sub) + " is left out " +
                               one_line(unfit));
      continue;
    }
    part_record(&rec, path, name);
    std::memcpy(rec.info, it.info, sizeof rec.info); // what DESCRIPT.ION says of the directory
    plan->recs.push_back(rec);
    if (walk.depth >= DIR_LEVELS) {
      plan->left_out.push_back("the directory " + cp866_text_to_utf8(sub) +
                               " is left out (too deep)");
      continue;
    }
    DIR_WALK below = walk;
    std::memcpy(below.level[below.depth++], found[i].entry, 11);
    if (!plan_dir(drive, sub, below, place + "\\" + trimmed(name, 8), label, plan, why))
      return false;
  }
  return true;
}

// A record that may be stored: 1, or 0 after the line saying why not. `mine` holds the places
// and names (path, name and extension, which lie one after the other) this image has stored.
int may_store(const FILE_ZAP& rec, bool there, const FILE_ZAP& found,
              std::unordered_set<std::string>* mine, IMAGE_STORED* got) {
  std::string why;
  if (there && found.attr == ATTR_PART)
    why = "a part of that name is there";
  else if (there && !same_diskette(found, rec))
    why = "another diskette's record is there (" + disk_of(found) + ")";
  else if (!mine->emplace(rec.path, sizeof rec.path + sizeof rec.name + sizeof rec.ext).second)
    why = "another file of this diskette goes there too";
  if (why.empty()) return 1;
  got->skipped.push_back(record_shown(rec) + ": " + why);
  return 0;
}

} // namespace

std::string trimmed(const char* field, int width) {
  int n = width;
  while (n > 0 && field[n - 1] == ' ') n--;
  return std::string(field, static_cast<size_t>(n));
}

std::string place_shown(const std::string& place) {
  return "S:" + cp866_text_to_utf8(place.empty() ? "\\" : place);
}

std::string record_shown(const FILE_ZAP& rec) {
  std::string place = trimmed(rec.path, PATH_LEN);
  return place_shown(place) + (place.empty() ? "" : "\\") +
         cp866_text_to_utf8(shown_name(rec.name, rec.ext));
}

// The members of the image's archives, each under its archive's record, once the child has
// listed them.
void plan_image_finish(const char* label, IMAGE_PLAN* plan) {
  archive_list_take(&plan->batch);
  const std::vector<ARCHIVE_LISTING>& listed = plan->batch.out;
  const std::vector<int>& got = plan->batch.got;
  for (size_t i = 0; i < plan->maybe_archives.size(); i++) {
    const PLAN_ARCHIVE& a = plan->maybe_archives[i];
    char members[PATH_LEN];
    if (got[i] != 1) continue;
    if (!archive_members_path(a.rec.path, a.rec.name, a.rec.ext, members)) {
      plan->left_out.push_back("the members of " + cp866_text_to_utf8(a.path) +
                               " are left out because their path would be longer than 79 "
                               "characters");
      continue;
    }
    MEMBER_RECORDS m;
    archive_records(listed[i], members, label, &m);
    plan->recs.insert(plan->recs.end(), m.recs.begin(), m.recs.end());
    if (archive_listing_damaged(listed[i]))
      plan->left_out.push_back("the archive " + cp866_text_to_utf8(a.path) +
                               " is damaged or goes on on another diskette: only the members "
                               "read from it are stored");
    for (const std::string& out : m.left_out)
      plan->left_out.push_back("the member " + cp866_text_to_utf8(out) +
                               " is left out because its path would be longer than 79 "
                               "characters");
  }
  plan->maybe_archives.clear();
  plan->batch = ARCHIVE_BATCH{};
}

bool plan_image_start(int drive, const std::string& place, const char* label, int slot,
                      IMAGE_PLAN* plan, std::string* why) {
  DIR_WALK root;
  root.depth = 0;
  if (!plan_dir(drive, "", root, place, label, plan, why)) return false;
  std::vector<const std::string*> all;
  for (const PLAN_ARCHIVE& a : plan->maybe_archives) all.push_back(&a.bytes);
  archive_list_send(all, slot, &plan->batch);
  return true;
}

int ensure_part(int fd, const char* path, const char* name, FILE_ZAP* blocker, const char* note) {
  FILE_ZAP part, found;
  part_record(&part, path, name);
  if (note) std::memcpy(part.info, note, sizeof part.info);
  if (find(fd, &found, &part, sizeof part)) {
    *blocker = found;
    return found.attr == ATTR_PART ? 1 : 0;
  }
  errno = 0;
  return insert_part(fd, part) ? 2 : -1;
}

int store_plan(int fd, const IMAGE_PLAN& plan, IMAGE_STORED* got) {
  std::vector<std::string> blocked;
  std::unordered_set<std::string> mine;
  // The new records, stored in one go before the next part or the next record already there
  // (whose find the write would move past): one write for a run of records, not one each.
  std::vector<FILE_ZAP> fresh;
  auto store_fresh = [&]() {
    if (fresh.empty()) return true;
    errno = 0;
    long n = insert_records(fd, fresh.data(), static_cast<long>(fresh.size()));
    got->fresh += n;
    got->items += n;
    bool whole = n == static_cast<long>(fresh.size());
    fresh.clear();
    return whole;
  };
  for (FILE_ZAP rec : plan.recs) {
    if (lies_in(trimmed(rec.path, PATH_LEN), blocked)) continue;
    if (rec.attr == ATTR_PART) {
      if (!store_fresh()) return 0;
      FILE_ZAP blocker;
      int made = ensure_part(fd, rec.path, rec.name, &blocker, rec.info);
      if (made < 0) return 0;
      if (made == 0) {
        blocked.push_back(full_path(rec));
        got->skipped.push_back(record_shown(rec) + ": an item is there (" + disk_of(blocker) +
                               "), not a part; the directory is left out");
        continue;
      }
      got->items++;
      got->fresh += made == 2;
      continue;
    }
    FILE_ZAP found;
    bool there = find(fd, &found, &rec, sizeof rec);
    if (!may_store(rec, there, found, &mine, got)) continue;
    if (!there) {
      fresh.push_back(rec);
      continue;
    }
    if (!fresh.empty()) {
      if (!store_fresh()) return 0;
      find(fd, &found, &rec, sizeof rec); // the write moved the position past it
    }
    // The note there stays (the user may have typed it); a blank one takes the diskette's.
    if (trimmed(found.info, sizeof found.info) != "")
      std::memcpy(rec.info, found.info, sizeof rec.info);
    errno = 0;
    if (std::memcmp(&rec, &found, sizeof rec) != 0) {
      // find left the catalog just past the record, where change rewrites it
      if (!change(fd, &rec, sizeof rec)) return 0;
      got->changed++;
    }
    got->items++;
  }
  return store_fresh() ? 1 : 0;
}
