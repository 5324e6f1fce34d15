// An archive's listing as a tree of directories, as a DISK table lists it: each level of each
// member's name is an entry of its directory, a directory that only its members' names imply
// included, and every entry has the short 8.3 name Windows would give it, unique in its
// directory. The same listing always gives the same tree and the same short names.
#pragma once

#include "diskette/archive_listing.h"

struct ARCHIVE_ENTRY {
  unsigned char short_name[11]; // as a directory entry holds it
  std::string full;             // the level's name as the archive has it (code page 866)
  bool long_name = false;       // full is no DOS name: its short name stands for it
  bool dir = false;
  uint32_t size = 0;
  uint16_t date = 0, time = 0;
  int member = -1; // its member in the listing; -1 for a directory its members' names imply
  std::vector<int> children; // for a directory: its entries, in the listing's order
};

// nodes[0] is the archive's root.
struct ARCHIVE_TREE {
  std::vector<ARCHIVE_ENTRY> nodes;
};

void archive_tree(const ARCHIVE_LISTING& l, ARCHIVE_TREE* t);
// The entry of directory node dir whose short name (11 bytes, upper-cased) is name, or -1.
int tree_child(const ARCHIVE_TREE& t, int dir, const unsigned char* name);
