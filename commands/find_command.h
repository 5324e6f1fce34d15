// Find (Alt+F7, or Ctrl+F): searches the whole catalog by name mask and by a text in box, disk
// and note, lists what it found, and takes the active panel to the item chosen.
#pragma once

#include "catalog/record.h"

#include <string>

// Runs Find for the active panel nt; returns the active panel afterwards.
int alt_F7(int nt);
// A found item's line in Find's list (its full name, box, disk, date and size), and the list's
// heading, for the other lists of items.
std::string find_list_line(const FILE_ZAP& r);
std::string find_list_heading();
