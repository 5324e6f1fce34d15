// A DISK table inside an archive: its path runs through the diskette's directories to an
// archive file, and on through the archive's directories and the archives inside it. The
// archive is listed afresh for each look, its directory only.
#pragma once

#include "diskette/archive_tree.h"
#include "panels/panel_model.h"

#include <string>

struct ARCHIVE_VIEW {
  int levels = 0;              // archives the path runs through: 1 for an archive on the diskette
  bool damaged = false;        // one of them could not be read whole
  std::string archive;         // the path up to the innermost archive, "\GAMES\DOOM.ZIP"
  uint16_t date = 0, time = 0; // the innermost archive's own
  std::string bytes;           // the innermost archive's bytes
  ARCHIVE_LISTING listing;     // and its listing
  ARCHIVE_TREE tree;
  int dir = 0; // the node of tree the path names
};

// 1 when the path (len characters, "\GAMES\DOOM.ZIP\DATA") of drive runs into an archive and
// names one of its directories, with *v; 0 when it does not. walk holds the same levels by
// the diskette's entries' own names (as a DISK table's disk_dir keeps them), by which the
// diskette's directories and the archive file are found; path's levels name what lies inside.
int archive_view(int drive, const DIR_WALK& walk, const char* path, int len, ARCHIVE_VIEW* v);
// Keeps the view that showed a file to be an archive for the fill that enters it next, so that
// Enter lists the archive once.
void archive_view_hold(int nt, ARCHIVE_VIEW&& v, const char* path /* 79 */);
// Whether the panel (a DISK table) lists a directory of an archive.
bool inside_archive(int nt);
// Fills a DISK table whose path runs into an archive: "..", then the directory's entries;
// a damaged archive is said to be so once for as long as the panel stays in it. 0 when the
// path does not run into an archive.
int fill_from_archive(int nt);
// The panel lists no archive (any more).
void archive_left(int nt);
// The bytes of a DISK table's file item: from the diskette, or from the archive the panel
// lists (when it keeps them whole, or libarchive unpacks them within the bound): 1, else 0.
int item_bytes(int nt, const ITEM_STRU& it, std::string* out);
// The node of the archive's tree that a DISK table's item names (the panel inside an
// archive), with the view it lies in listed deep; -1 when there is none.
int item_node(int nt, const ITEM_STRU& it, ARCHIVE_VIEW* v);
// The node of v's directory that a DISK table's item names, or -1.
int item_node_in(const ARCHIVE_VIEW& v, const ITEM_STRU& it);
// The first n bytes of a DISK table's file item of the diskette (not inside an archive): 1, else 0.
int item_start(int nt, const ITEM_STRU& it, size_t n, std::string* out);
