// The long names of a DISK table's items: a Windows diskette's long file names and the full
// names of an archive's members, kept beside the item table (which has no room for them) by
// the item's 8.3 name, for the info line; Copy and add carry them in the note.
#pragma once

#include "panels/panel_model.h"

#include <string>

void long_names_clear(int nt);
void long_name_set(int nt, const ITEM_STRU& it, const std::string& name);
// The item's long name, or nullptr.
const std::string* long_name_of(int nt, const ITEM_STRU& it);
