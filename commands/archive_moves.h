// Moving, deleting and copying the records under an archive item (catalog/archive_records.h
// finds them): every write goes through catalog_write, so that a failed one is shown and stops.
#pragma once

#include "catalog/record.h"

#include <vector>

// Gives each record of recs the path it has with from made to: 1, or 0 after a failed write
// (the error shown).
int move_records(const std::vector<FILE_ZAP>& recs, const char* from, const char* to);
// Marks each record of recs deleted: 1, or 0 after a failed write.
int delete_records(const std::vector<FILE_ZAP>& recs);
// Stores recs (records_copied's) under a copy's item, over replaced (records_under of that
// item, read once it was stored): the replaced records that recs do not hold go first, those
// under a part before the part; then each record of recs is written new, or over the live one of
// its place and name, a part new there with its ".." in one write. 1, or 0 after a failed write.
int copy_records(const std::vector<FILE_ZAP>& recs, const std::vector<FILE_ZAP>& replaced);
