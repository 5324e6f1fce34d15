// Where an archive's members lie in the catalog: in the path of the archive's own record with
// one more level, the archive's NAME.EXT in capitals (S:\BOX1\DOOM.ZIP\DOOM.EXE). A part's name
// holds no extension of its own, so the level is read as the archive item of that name; the
// archive's record stays an ordinary item (its kind, size and date as Copy made them).
#pragma once

#include "catalog/record.h"

// The level of an archive item named name (8) and ext (3): NAME.EXT in capitals, its length
// (at most 12, no terminator).
int archive_level(const char* name, const char* ext, char* level /* 12 */);
// The path (79, blank-padded) of the members of the item name.ext in place path; false when
// it would be longer than a record holds.
bool archive_members_path(const char* path, const char* name, const char* ext, char* out);
// Whether a path level (len characters) names the item name.ext, letters of either case.
bool archive_level_is(const char* level, int len, const char* name, const char* ext);
