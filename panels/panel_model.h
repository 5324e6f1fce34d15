// The two panels: their state (INFO_STRU), their item tables (ITEM_STRU) and the operations
// that set them up, fill them from the catalog or a drive, and sort them. Panel 0 is the left
// half (columns 0 to 39), panel 1 the right half (40 to 79); the other panel is nt ^ 1.
#pragma once

#include "catalog/item.h"
#include "catalog/record.h"
#include "diskette/drives.h"

#include <cstddef>
#include <cstdint>

// Flags of flagm.
constexpr unsigned char PF_CREATED = 0x01;
constexpr unsigned char PF_ACTIVE = 0x02;
constexpr unsigned char PF_SHOWN = 0x04;
constexpr unsigned char PF_HIDDEN_BY_O = 0x08;

struct INFO_STRU {
  unsigned char drive;  // 'S' for the catalog, else the drive letter
  char label[11];       // DISK tables: the diskette's label, box (6) then disk (5)
  char path[79];        // blank-padded; blanks at the root, else \A\B
  unsigned char flagm;  // PF_ flags
  unsigned char flage;  // cleared with flagm, never read
  unsigned char* saptr; // the screen under the panel, rows 0 to rows - 2, its 40 columns
  int sel;              // selected items
  int load;             // items in the table
  int bap, bsp;         // cleared with the counters, never read
  int cap;              // item shown first on the page
  int csp;              // bar position on the page; the item under the bar is cap + csp
  int eap, esp;         // cleared with the counters, never read
  int xb;               // left frame column: 0 or 40
  int nr;               // item rows per column: rows - 10 (BASE), rows - 6 (DISK)
};

typedef INFO_STRU INFO[2];

extern INFO inf;
extern ITEM_STRU* tab[2];
extern long maxitems;

void init_inf(int nt);
// Root path, no flags, no items, an empty return stack; drive, label, xb and saptr stay.
void reset_panel(int nt);
void fill_buff(int nt);
void fill_from_base(int nt);
void fill_from_disk(int nt);
// The directory a DISK table lists, as the levels that lead to it by their entries' own names:
// the path shows a name mended ('_' for a control character or a backslash), the walk keeps
// what the diskette holds. A path set without its levels stands for the names it spells.
const DIR_WALK& disk_dir(int nt);
void enter_disk_dir(int nt, const unsigned char* entry);
void leave_disk_dir(int nt);
void clear_disk_dir(int nt);
// The directory entry the DISK table's item (a file or a part of the diskette, not of an
// archive) stands for, as the search finds it; false when the directory holds it no longer.
bool disk_found_of(int nt, const ITEM_STRU& item, FIND_RESULT* found);
void sort_tabl(int nt);
