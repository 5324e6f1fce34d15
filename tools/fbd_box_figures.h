// The boxes of a catalog and their diskettes, with the files and bytes of each and the parts a
// diskette's files lie in, counted over the files themselves (not parts, not archive members).
#pragma once

#include "tools/fbd_site_model.h"

#include <string>
#include <vector>

struct DISK_FIGURES {
  std::string disk; // code page 866, up to 5 characters
  long files;
  long long bytes;
  std::vector<int> parts; // in list order
  std::vector<long> recs; // the files, as places in site.recs, in list order
};

struct BOX_FIGURES {
  std::string box; // code page 866, up to 6 characters; "" for files kept in no box
  long files;
  long long bytes;
  std::vector<DISK_FIGURES> disks; // sorted by name
};

// Every box, sorted by name; *box_of gets each record's box (-1 for parts and archive members).
std::vector<BOX_FIGURES> box_figures(const SITE& site, std::vector<int>* box_of);
// 1 for the parts that hold an archive's members (and the parts within them).
std::vector<char> archive_parts(const SITE& site);
