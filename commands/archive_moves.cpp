// The members of an archive item moved with it or deleted with it, record by record, each
// looked up immediately before it is rewritten.
#include "commands/archive_moves.h"
#include "base/blank_strings.h"
#include "catalog/archive_records.h"
#include "catalog/catalog_file.h"
#include "commands/catalog_write.h"

#include <cstring>

namespace {

constexpr int PATH_LEN = sizeof(FILE_ZAP::path);

} // namespace

int move_records(const std::vector<FILE_ZAP>& recs, const char* from, const char* to) {
  for (const FILE_ZAP& r : recs) {
    FILE_ZAP rec = r, found;
    char path[PATH_LEN];
    if (!moved_path(r, from, to, path) || !find(fcfbd, &found, &rec, sizeof rec)) continue;
    std::memcpy(found.path, path, PATH_LEN);
    if (!store_change(fcfbd, &found, sizeof found)) return 0;
  }
  return 1;
}

int delete_records(const std::vector<FILE_ZAP>& recs) {
  for (const FILE_ZAP& r : recs) {
    FILE_ZAP rec = r, found;
    if (find(fcfbd, &found, &rec, sizeof rec) && !store_delete(fcfbd, &found, sizeof found))
      return 0;
  }
  return 1;
}
