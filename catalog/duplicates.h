// The files kept more than once: groups of live files of the same name, extension, size and
// date that lie on two or more different diskettes (box and disk), from one pass over the
// catalog, largest wasted bytes first. For the Boxes window and tavorn-fbd dups:
//   std::vector<DUP_GROUP> g; if (catalog_duplicates(fcfbd, &g)) ...
#pragma once

#include "catalog/record.h"

#include <vector>

struct DUP_COPY {
  FILE_ZAP rec; // the copy's record, its note left blank
  long slot;
};

struct DUP_GROUP {
  std::vector<DUP_COPY> copies; // in slot order
  int disks;                    // the different diskettes among them (2 or more)
  long long wasted;             // the size times the copies beyond the first
};

// 1, or 0 when the file could not be read whole (the groups then cover what was read).
int catalog_duplicates(int fcn, std::vector<DUP_GROUP>* groups);
