// The parts a set of records makes and the places its records lie in, so that records in a part
// the set does not hold are found as check finds them: load takes a record at a time, in order.
#pragma once

#include "catalog/record.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct PART_TALLY {
  std::unordered_set<std::string> parts; // full path of each part
  struct PLACE {
    long first_slot = -1, records = 0;
  };
  std::unordered_map<std::string, PLACE> places; // path -> the records in it
  std::string last_path;                         // the place of the record before
  PLACE* last = nullptr;
};

void tally_record(PART_TALLY* t, const FILE_ZAP& rec, long slot);
// The place, among those that are no part, whose first record comes first: its path in UTF-8
// and its tally; false when every record lies in a part.
bool tally_orphans(const PART_TALLY& t, std::string* path, PART_TALLY::PLACE* place);
