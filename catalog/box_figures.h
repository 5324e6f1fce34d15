// What each box and each diskette of the catalog holds, from one pass over the file: files,
// bytes, the parts the files lie in, the dates of the oldest and newest file, and the identity
// kept for each diskette. For the Boxes window, tavorn-fbd stats and the catalog's reports:
//   CATALOG_FIGURES f; if (catalog_figures(fcfbd, &f)) ... f.boxes, f.disks, f.total ...
#pragma once

#include "catalog/record.h"

#include <cstdint>
#include <vector>

// A diskette is its box and disk names together; a blank box is a box of its own.
struct DISK_FIGURES {
  char box[6], disk[5];
  long files;                     // live records that are not parts or their ".."
  long long bytes;                // their sizes added up
  long parts;                     // the different parts they lie in
  char part[79];                  // the first of them in slot order (blank when there are no files)
  uint16_t first_date, last_date; // FDAT words of the oldest and newest file; 0 when none dated
  // The identity kept for the diskette (the first one when several diskettes carry these names).
  int identities; // how many are kept: 0 none, more than 1 for diskettes told apart by serial
  int has_serial;
  uint32_t serial;
  long long size, free; // bytes; -1 when not known
};

struct BOX_FIGURES {
  char box[6];
  long disks, files, parts;
  long long bytes;
  uint16_t first_date, last_date;
};

struct CATALOG_FIGURES {
  std::vector<BOX_FIGURES> boxes;  // sorted by box name (the blank box first)
  std::vector<DISK_FIGURES> disks; // sorted by box, then disk name
  BOX_FIGURES total;               // the whole catalog (box blank); parts over all boxes
};

// One pass over the catalog's records (deleted ones and the program's own reserved places left
// out). 1, or 0 when the file could not be read whole.
int catalog_figures(int fcn, CATALOG_FIGURES* out);
// The diskettes of one box in f.disks: [*first, *end).
void box_disks(const CATALOG_FIGURES& f, const char* box, size_t* first, size_t* end);
