// An archive's members as catalog records under the archive's own record, as Copy and
// tavorn-fbd add store them: each file as Copy makes a record of a DISK table's item, each
// directory of the archive a part with its "..", and an archive inside it listed under its own
// record in turn; and the records that lie under an archive item, for delete, move and rename.
#pragma once

#include "catalog/record.h"
#include "platform/archive_listing.h"

#include <string>
#include <vector>

struct MEMBER_RECORDS {
  std::vector<FILE_ZAP> recs;        // each part before what it holds
  std::vector<std::string> left_out; // code page 866: members whose path would not fit
};

// The records of listing l (listed deep) in the members' place path (79), every item with the
// box and disk of label (11).
void archive_records(const ARCHIVE_LISTING& l, const char* path, const char* label,
                     MEMBER_RECORDS* out);
// The live records under the item rec of the catalog (its members, and theirs), found part by
// part through the index: parts before what they hold.
void records_under(int fcn, const FILE_ZAP& rec, std::vector<FILE_ZAP>* out);
// How many of them are members (the ".." records of the archive's directories not counted).
long members_of(const std::vector<FILE_ZAP>& recs);
// Whether every record of recs, which lie under the members' path from (79), keeps a path a
// record can hold when from becomes to.
bool records_fit_under(const std::vector<FILE_ZAP>& recs, const char* from, const char* to);
// Gives each record of recs the path it has with from made to: 1, or 0 after a failed write
// (the error shown).
int move_records(const std::vector<FILE_ZAP>& recs, const char* from, const char* to);
// Marks each record of recs deleted: 1, or 0 after a failed write.
int delete_records(const std::vector<FILE_ZAP>& recs);
