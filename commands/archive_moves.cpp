// The members of an archive item deleted, moved or copied with it, record by record, each
// looked up immediately before it is written, in an order that leaves every state sound.
#include "commands/archive_moves.h"
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "commands/catalog_write.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int PATH_LEN = sizeof(FILE_ZAP::path);

bool is_back(const FILE_ZAP& r) {
  return r.attr == ATTR_PART && r.name[0] == '.';
}

std::string path_of(const char* path) {
  return std::string(path, static_cast<size_t>(blnlen(path, PATH_LEN)));
}

// A record's place and name, as find tells records apart.
std::string key_of(const FILE_ZAP& r) {
  return path_of(r.path) + '\\' + std::string(r.name, static_cast<size_t>(blnlen(r.name, 8))) +
         '.' + std::string(r.ext, static_cast<size_t>(blnlen(r.ext, 3)));
}

// The ".." records of a copy by the path they lie in.
using BACKS = std::map<std::string, const FILE_ZAP*>;

// The ".." that the copy holds for the part rec, or the one insert_part gives it.
FILE_ZAP back_of(const FILE_ZAP& rec, const BACKS& backs) {
  FILE_ZAP back = rec;
  blncat(back.path, "\\ ", 1);
  blncat(back.path, rec.name, 8);
  auto at = backs.find(path_of(back.path));
  if (at != backs.end()) return *at->second;
  std::memcpy(back.name, "..      ", 8);
  std::memset(back.info, ' ', sizeof back.info);
  return back;
}

// rec written new, or over the live record of its place and name; one of the other kind (a part
// where rec is a file, or the reverse) goes first. 0 after a failed write.
int copy_record(const FILE_ZAP& rec, const BACKS& backs) {
  FILE_ZAP want = rec, found;
  if (find(fcfbd, &found, &want, sizeof want)) {
    if ((found.attr == ATTR_PART) == (rec.attr == ATTR_PART))
      return std::memcmp(&found, &rec, sizeof rec) == 0 || store_change(fcfbd, &want, sizeof want);
    if (!store_delete(fcfbd, &found, sizeof found)) return 0;
  }
  if (rec.attr == ATTR_PART && !is_back(rec)) return store_pair(fcfbd, rec, back_of(rec, backs));
  return store_insert(fcfbd, &inbuff, &want, sizeof want);
}

// The ".." that the part rec holds.
FILE_ZAP back_in(const FILE_ZAP& rec) {
  FILE_ZAP back = rec;
  blncat(back.path, "\\ ", 1);
  blncat(back.path, rec.name, 8);
  std::memcpy(back.name, "..      ", 8);
  return back;
}

// recs (records_under's: parts before what they hold) marked deleted from the last one back,
// those whose place and name kept holds left alone. So what a part holds goes before the part,
// an inner archive's members before its item, and a part goes with its ".." in one write: at
// every point between two writes each record left lies in a part or an archive's level that is
// there, and no part lacks its "..". 0 after a failed write.
int delete_deepest_first(const std::vector<FILE_ZAP>& recs, const std::set<std::string>* kept) {
  std::set<std::string> parts; // the paths that the parts of recs make
  for (const FILE_ZAP& r : recs)
    if (r.attr == ATTR_PART && !is_back(r)) parts.insert(path_of(back_in(r).path));
  for (size_t i = recs.size(); i-- > 0;) {
    FILE_ZAP rec = recs[i], found;
    if (kept && kept->count(key_of(rec))) continue;
    if (is_back(rec) && parts.count(path_of(rec.path))) continue; // goes with its part
    if (rec.attr == ATTR_PART && !is_back(rec)) {
      if (!store_delete_pair(fcfbd, rec, back_in(rec))) return 0;
      continue;
    }
    if (find(fcfbd, &found, &rec, sizeof rec) && !store_delete(fcfbd, &found, sizeof found))
      return 0;
  }
  return 1;
}

} // namespace

int delete_records(const std::vector<FILE_ZAP>& recs) {
  return delete_deepest_first(recs, nullptr);
}

int copy_records(const std::vector<FILE_ZAP>& recs, const std::vector<FILE_ZAP>& replaced) {
  std::set<std::string> kept;
  BACKS backs;
  for (const FILE_ZAP& r : recs) {
    kept.insert(key_of(r));
    if (is_back(r)) backs.emplace(path_of(r.path), &r);
  }
  if (!delete_deepest_first(replaced, &kept)) return 0;
  for (const FILE_ZAP& r : recs)
    if (!copy_record(r, backs)) return 0;
  return 1;
}
