// The re-run's removal and the identity record. The removal looks only at records of the same
// box and disk, so that another diskette's records in the same part are never touched.
#include "tools/fbd_add_follow.h"
#include "base/cp866.h"
#include "catalog/archive_path.h"
#include "catalog/catalog_file.h"

#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

constexpr int PATH_LEN = sizeof(FILE_ZAP::path);

std::string key_of(const FILE_ZAP& r) {
  return std::string(r.path, sizeof r.path + sizeof r.name + sizeof r.ext);
}

std::string label_of(const char* box, const char* disk) {
  return std::string(box, 6) + std::string(disk, 5);
}

// The records of the diskette `label` in the parts of `places` and, with below, in every part
// and archive level under them, found by following the parts' records and the items' archive
// levels through the index (every record of a sound catalog lies in a part its parent holds,
// or under the archive item of its level), so that the cost follows what lies there rather than
// the catalog. false when a read failed.
bool gather_gone(int fd, std::vector<std::string> places, bool below, const char* label,
                 const std::unordered_set<std::string>& kept, std::vector<FILE_ZAP>* gone) {
  std::unordered_set<std::string> seen(places.begin(), places.end());
  while (!places.empty()) {
    std::string place = places.back();
    places.pop_back();
    char path[PATH_LEN];
    std::memset(path, ' ', PATH_LEN);
    std::memcpy(path, place.data(), std::min<size_t>(place.size(), PATH_LEN));
    PART_SCAN w;
    part_open(&w, fd, path);
    FILE_ZAP r;
    while (part_next(&w, &r)) {
      std::string under;
      if (r.attr == ATTR_PART) {
        if (below && std::memcmp(r.name, "..", 2) != 0)
          under = place + "\\" + trimmed(r.name, sizeof r.name);
      } else {
        if (std::memcmp(r.box, label, 6) == 0 && std::memcmp(r.disk, label + 6, 5) == 0 &&
            !reserved_path(r.path) && !kept.count(key_of(r)))
          gone->push_back(r);
        char members[PATH_LEN];
        if (below && archive_members_path(r.path, r.name, r.ext, members))
          under = trimmed(members, PATH_LEN);
      }
      if (!under.empty() && under.size() <= PATH_LEN && seen.insert(under).second)
        places.push_back(under);
    }
    if (w.failed) return false;
  }
  return true;
}

} // namespace

int remove_gone(int fd, const IMAGE_PLAN& plan, const std::string& where, const char* label,
                long* removed) {
  std::unordered_set<std::string> kept, filled;
  for (const FILE_ZAP& r : plan.recs) {
    kept.insert(key_of(r));
    filled.insert(trimmed(r.path, PATH_LEN));
  }
  filled.insert(where);
  std::vector<FILE_ZAP> gone;
  // The root holds every diskette's parts: there only the parts the plan fills are looked at.
  std::vector<std::string> places = where.empty()
                                        ? std::vector<std::string>(filled.begin(), filled.end())
                                        : std::vector<std::string>{where};
  if (!gather_gone(fd, places, !where.empty(), label, kept, &gone)) return errno = EIO, 0;
  for (FILE_ZAP& g : gone) {
    FILE_ZAP found;
    if (!find(fd, &found, &g, sizeof g)) continue;
    errno = 0;
    if (!delete_rec(fd, &found, sizeof found)) return 0;
    (*removed)++;
  }
  return 1;
}

std::vector<DISK_ID> known_identities(int fd, KNOWN_IDS* known, const char* box, const char* disk) {
  std::string label = label_of(box, disk);
  if (!known->read) {
    known->by_label.clear();
    known->stale.clear();
    known->keys.clear();
    known->free_from.clear();
    char place[PATH_LEN];
    reserved_field(place, IDENTITY_PLACE);
    PART_SCAN w;
    part_open(&w, fd, place);
    FILE_ZAP rec;
    DISK_ID id;
    while (part_next(&w, &rec)) {
      known->keys.insert(std::string(rec.name, sizeof rec.name + sizeof rec.ext));
      if (identity_of(rec, &id)) known->by_label[label_of(id.box, id.disk)].push_back(id);
    }
    known->read = !w.failed;
    if (w.failed) return identities_of(fd, box, disk);
  }
  if (known->stale.erase(label)) known->by_label[label] = identities_of(fd, box, disk);
  auto at = known->by_label.find(label);
  return at == known->by_label.end() ? std::vector<DISK_ID>{} : at->second;
}

int store_identity(int fd, const DISK_ID& id, KNOWN_IDS* known) {
  char root[PATH_LEN];
  std::memset(root, ' ', sizeof root);
  FILE_ZAP blocker;
  int made = ensure_part(fd, root, IDENTITY_PART, &blocker);
  if (made < 0) return 0;
  if (made == 0) return 1; // an item of that name at the root: the identity is not kept
  FILE_ZAP rec, scratch;
  int there = 0;
  std::vector<DISK_ID> kept = known_identities(fd, known, id.box, id.disk);
  // The extensions of the serial's records already there, so that a diskette of a serial that
  // many share is not looked for under each of them (records only come into the part in a run).
  identity_record(&rec, id, 0);
  std::string name(rec.name, sizeof rec.name);
  int& from = known->free_from[name];
  auto ext_of = [](int nth) {
    std::string e = nth > 0 ? std::to_string(nth % 1000) : "";
    e.resize(3, ' ');
    return e;
  };
  while (known->read && from < 1000 && known->keys.count(name + ext_of(from))) from++;
  if (!known->read) from = 0;
  identity_to_store(fd, kept, id, &rec, &there, from);
  errno = 0;
  if (there == 2) return 1;
  // A new record's place among the others, or another diskette's record taken over when a
  // thousand share the serial: what is kept is read again when it is asked for.
  if (there == 1 && same_diskette_at(kept, id) < 0) known->read = false;
  known->stale.insert(label_of(id.box, id.disk));
  known->keys.insert(std::string(rec.name, sizeof rec.name + sizeof rec.ext));
  return there ? change(fd, &rec, sizeof rec) : insert(fd, &scratch, &rec, sizeof rec);
}

std::string other_serial_text(const DISK_ID& kept, const DISK_ID& id) {
  return "another diskette already carries " + cp866_text_to_utf8(trimmed(id.box, 6)) + " " +
         cp866_text_to_utf8(trimmed(id.disk, 5)) + ": serial " + serial_text(kept.serial) +
         ", this one " + serial_text(id.serial);
}
