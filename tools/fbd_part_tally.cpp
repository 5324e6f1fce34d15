// The tally of parts and places. Records of one place mostly come one after another, so the
// place of the record before is kept and looked up again only when the path changes.
#include "tools/fbd_part_tally.h"
#include "base/blank_strings.h"
#include "base/cp866.h"

void tally_record(PART_TALLY* t, const FILE_ZAP& rec, long slot) {
  std::string_view path(rec.path, static_cast<size_t>(blnlen(rec.path, 79)));
  int name_len = blnlen(rec.name, 8);
  if (rec.attr == ATTR_PART && name_len > 0 && rec.name[0] != '.') {
    std::string full(path);
    full += '\\';
    full.append(rec.name, static_cast<size_t>(name_len));
    t->parts.insert(full);
  }
  if (path.empty()) return; // the root always exists
  if (!t->last || path != t->last_path) {
    t->last_path = path;
    t->last = &t->places[t->last_path];
    if (t->last->first_slot < 0) t->last->first_slot = slot;
  }
  t->last->records++;
}

bool tally_orphans(const PART_TALLY& t, std::string* path, PART_TALLY::PLACE* place) {
  bool found = false;
  for (const auto& [p, at] : t.places)
    if (!t.parts.count(p) && (!found || at.first_slot < place->first_slot))
      *path = p, *place = at, found = true;
  if (found) *path = cp866_text_to_utf8(*path);
  return found;
}
