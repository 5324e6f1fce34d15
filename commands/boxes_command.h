// The Boxes window (Ctrl+B): what each box holds, then the diskettes of a box, then the files of
// a diskette, from which the active panel goes to the item chosen, as Find goes. F6 renames a
// box or a diskette everywhere, F3 lists the files kept on more than one diskette.
#pragma once

#include "catalog/box_figures.h"

#include <string>

// Runs the Boxes window for the active panel nt; returns the active panel afterwards.
int ctrl_B(int nt);

// The window's lines, for its lists and for the catalog tool's figures: a box, a diskette, and
// each list's heading and title.
std::string box_line(const BOX_FIGURES& b);
std::string box_heading();
std::string boxes_title(const CATALOG_FIGURES& f);
std::string disk_line(const DISK_FIGURES& d);
std::string disk_heading();
std::string disks_title(const BOX_FIGURES& b);
// A box name as shown: its text without trailing blanks, "(no box)" when blank.
std::string box_shown(const char* box);
// The F6 dialog: the box (or, with disk, the diskette) renamed in every record after a question
// that names how many change. 1 when records were renamed.
int rename_dialog(const char* box, const char* disk);
// The F3 list of the files kept on more than one diskette; 1 when an item was chosen and panel
// nt taken to it.
int duplicates_list(int nt);
