// Deleting the records under an archive item and storing them under its copy or its moved
// item, all through catalog_write, so that a failed write is shown and stops.
#pragma once

#include "catalog/record.h"

#include <vector>

// Marks each record of recs (records_under's) deleted, deepest first: what a part holds before
// the part, a part with its ".." in one write, an inner archive's members before its item. 1, or
// 0 after a failed write (the error shown).
int delete_records(const std::vector<FILE_ZAP>& recs);
// Stores recs (records_copied's) under a copy's item, over replaced (records_under of that
// item, read once it was stored): the replaced records that recs do not hold go first, those
// under a part before the part; then each record of recs is written new, or over the live one of
// its place and name, a part new there with its ".." in one write. 1, or 0 after a failed write.
int copy_records(const std::vector<FILE_ZAP>& recs, const std::vector<FILE_ZAP>& replaced);
