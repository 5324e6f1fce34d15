// An archive's members as catalog records under the archive's own record, as Copy and
// tavorn-fbd add store them: each file as Copy makes a record of a DISK table's item, each
// directory of the archive a part with its "..", and an archive inside it listed under its own
// record in turn; and the records that lie under an archive item, for delete, move, rename and
// the copy of the item in the catalog.
#pragma once

#include "catalog/item.h"
#include "catalog/record.h"
#include "diskette/archive_tree.h"

#include <string>
#include <vector>

struct MEMBER_RECORDS {
  std::vector<FILE_ZAP> recs;        // each part before what it holds
  std::vector<std::string> left_out; // code page 866: members whose path would not fit
};

// The item for entry e of an archive's tree, as a DISK table lists it, with the label's box
// and disk (dir_date and dir_time for a directory only its members imply); its note is its
// full name when that is no DOS name.
void archive_item(ITEM_STRU* it, const ARCHIVE_ENTRY& e, uint16_t dir_date, uint16_t dir_time,
                  const char* label);
// The records of listing l (listed deep) in the members' place path (79), every item with the
// box and disk of label (11).
void archive_records(const ARCHIVE_LISTING& l, const char* path, const char* label,
                     MEMBER_RECORDS* out);
// The records of directory node dir of listing l's tree (l listed deep): the directory as a part
// in place path (79), then what it holds under it; as archive_records gives them.
void archive_dir_records(const ARCHIVE_LISTING& l, int dir, const char* path, const char* label,
                         MEMBER_RECORDS* out);
// The live records under the item rec of the catalog (its members, and theirs), found part by
// part through the index: parts before what they hold.
void records_under(int fcn, const FILE_ZAP& rec, std::vector<FILE_ZAP>* out);
// How many of them are members (the ".." records of the archive's directories not counted).
long members_of(const std::vector<FILE_ZAP>& recs);
// Whether every record of recs, which lie under the members' path from (79), keeps a path a
// record can hold when from becomes to.
// rec's path with its start from made to, into out (a path field): false when rec does not lie
// under from or the new path would not fit.
bool moved_path(const FILE_ZAP& rec, const char* from, const char* to, char* out);
bool records_fit_under(const std::vector<FILE_ZAP>& recs, const char* from, const char* to);
// The records recs (records_under's, under the members' path from) as a copy of their item
// holds them under the members' path to, each with its path's start from made to and all else
// kept; a record whose path would not fit is left out, and so is a part whose own path would not
// (with what it holds), each left out counted as members_of counts.
struct COPIED_RECORDS {
  std::vector<FILE_ZAP> recs; // parts before what they hold, as recs gave them
  long left_out = 0;
};
void records_copied(const std::vector<FILE_ZAP>& recs, const char* from, const char* to,
                    COPIED_RECORDS* out);
