// The parts a set of records makes and the places its records lie in, so that records in a part
// the set does not hold are found as check finds them: load takes a record at a time, in order,
// each record one that record_fault passes. A place is its path field as a record holds it (79
// bytes, blank-padded), and a part is the path field of what lies in it.
#pragma once

#include "catalog/record.h"

#include <cstdint>
#include <string>
#include <vector>

struct PART_TALLY {
  struct PLACE {
    char path[80];        // the path field, and a blank
    long first_slot = -1; // the first record lying in it, -1 for none
    long records = 0;
    bool part = false; // a part record makes it
  };
  std::vector<PLACE> places;
  std::vector<int32_t> cells; // places by hash, open addressing; -1 empty; a power of two
  int32_t last = -1;          // the place of the record before
};

void tally_record(PART_TALLY* t, const FILE_ZAP& rec, long slot);
// The place that no part makes whose first record comes first: its path in UTF-8 and its tally;
// false when every record lies in a part.
bool tally_orphans(const PART_TALLY& t, std::string* path, PART_TALLY::PLACE* place);
