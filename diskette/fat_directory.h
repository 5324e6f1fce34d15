// Walking a FAT directory entry by entry: the root's fixed run of sectors, or a subdirectory's
// chain of clusters followed through the FAT with bounds checks and a count that stops a chain
// that loops; a file's contents read through its chain with the same checks; and names as DOS
// forms and matches them. Reads go through the drive's medium.
#pragma once

#include "diskette/fat_layout.h"

#include <cstddef>
#include <cstdint>

// Where the next entry of a directory lies. A subdirectory's chain is checked once, when the
// directory is opened: the walk never goes past its sound part, so a chain that loops or breaks
// ends the directory where the damage starts.
struct DIR_POS {
  uint16_t first;   // the directory's first cluster, 0 for the root
  uint16_t cluster; // the cluster reached so far in its chain
  uint32_t walked;  // how many links of the chain led to it
  uint32_t length;  // clusters in the sound part of the chain
  bool broken;      // the chain ends in damage, not with its end mark
  uint32_t index;   // the next entry, counted from the directory's start
  // The sector the last entry was read from, kept so that a walk reads each sector once.
  long held_sector;
  unsigned char held[FAT_SECTOR];
};

// An entry read, with the sector and the slot (0 to 15) it was read from.
struct DIR_SLOT {
  long sector;
  int slot;
  unsigned char entry[DIR_ENTRY];
};

DIR_POS dir_root();
// The subdirectory that starts at cluster first; 0, or -1 when first is no cluster of the volume.
int dir_open(int drive, const FAT_GEOMETRY& g, uint16_t first, DIR_POS* pos);
// 1 with the entry at pos in *e, pos moved past it (but never past the unused entry, 00h, that
// ends a directory, which is read again and again); 0 when there is no entry (after the root's
// last entry, at the chain's end, or at DOS's limit of 65536 entries); -1 when a sector cannot
// be read or the directory ends where its chain is damaged, the reason being set.
int dir_next(int drive, const FAT_GEOMETRY& g, DIR_POS* pos, DIR_SLOT* e);
// The directory path ("", "\GAMES", "\GAMES\OLD"), each level found as a directory entry of
// the one before; 0 with *pos at its start, or -1 (not found, or damaged on the way).
int dir_find_path(int drive, const FAT_GEOMETRY& g, const char* path, size_t len, DIR_POS* pos);
// The same directory found by each level's 11 bytes exactly as its entry holds them, so that a
// name no path can spell (a control character, a backslash) is found too.
int dir_find_levels(int drive, const FAT_GEOMETRY& g, const unsigned char (*level)[11], int depth,
                    DIR_POS* pos);

// The first size bytes of the file whose chain starts at cluster first, into out (size bytes);
// 0, or -1 when the chain ends, loops or leaves the volume before them.
int fat_read_chain(int drive, const FAT_GEOMETRY& g, uint16_t first, uint32_t size,
                   unsigned char* out);

// A character as DOS upper-cases it in names: Latin and code page 866 letters.
unsigned char dos_upper(unsigned char c);

// A name as a directory entry holds it, from len characters of text ("readme.txt", "..",
// "*.*"): upper-cased as DOS does (Latin and code page 866 letters), name and extension padded
// with blanks and cut to 8 and 3, the extension after the first dot; with wild, "*" fills the
// rest of its field with "?".
void dos_name_form(const char* text, size_t len, unsigned char* out, bool wild);
// Whether DOS takes text as the name of a file it creates: one dot at most, and none of the
// characters it keeps for paths, wildcards and switches, nor control characters.
bool dos_name_valid(const char* text);
// Whether an entry's 11-byte name fits a pattern made by dos_name_form ('?' for any).
bool dos_name_matches(const unsigned char* pattern, const unsigned char* name);
// An entry's name as DOS shows it, NAME.EXT without padding, NUL-terminated in 13 bytes.
void dos_name_text(const unsigned char* entry, char* out);
