// The re-run's removal and the identity record. The removal looks only at records of the same
// box and disk, so that another diskette's records in the same part are never touched.
#include "tools/fbd_add_follow.h"
#include "base/cp866.h"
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

bool in_part(const std::string& path, const std::string& where,
             const std::unordered_set<std::string>& filled) {
  if (where.empty()) return filled.count(path) > 0;
  return path.compare(0, where.size(), where) == 0 &&
         (path.size() == where.size() || path[where.size()] == '\\');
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
  CAT_SCAN s;
  scan_open(&s, fd);
  FILE_ZAP r;
  while (scan_next(&s, &r))
    if (r.deleted != '*' && r.attr != ATTR_PART && std::memcmp(r.box, label, 6) == 0 &&
        std::memcmp(r.disk, label + 6, 5) == 0 && !reserved_path(r.path) &&
        in_part(trimmed(r.path, PATH_LEN), where, filled) && !kept.count(key_of(r)))
      gone.push_back(r);
  bool failed = s.failed;
  scan_close(&s);
  if (failed) return errno = EIO, 0;
  for (FILE_ZAP& g : gone) {
    FILE_ZAP found;
    if (!find(fd, &found, &g, sizeof g)) continue;
    errno = 0;
    if (!delete_rec(fd, &found, sizeof found)) return 0;
    (*removed)++;
  }
  return 1;
}

int store_identity(int fd, const DISK_ID& id) {
  char root[PATH_LEN];
  std::memset(root, ' ', sizeof root);
  FILE_ZAP blocker;
  int made = ensure_part(fd, root, IDENTITY_PART, &blocker);
  if (made < 0) return 0;
  if (made == 0) return 1; // an item of that name at the root: the identity is not kept
  FILE_ZAP rec, scratch;
  int there = 0;
  identity_to_store(fd, id, &rec, &there);
  errno = 0;
  if (there == 2) return 1;
  return there ? change(fd, &rec, sizeof rec) : insert(fd, &scratch, &rec, sizeof rec);
}

std::string other_serial_text(const DISK_ID& kept, const DISK_ID& id) {
  return "another diskette already carries " + cp866_text_to_utf8(trimmed(id.box, 6)) + " " +
         cp866_text_to_utf8(trimmed(id.disk, 5)) + ": serial " + serial_text(kept.serial) +
         ", this one " + serial_text(id.serial);
}
