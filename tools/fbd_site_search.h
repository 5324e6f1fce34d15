// The search page's data: the records in list order, 512 to a file, and an index from the
// beginnings of names and extensions and every three characters of box, disk and note to the
// files that hold them, so that a query reads only the files it may find something in.
#pragma once

#include "tools/fbd_site_model.h"

#include <string>

constexpr int SEARCH_FILE_RECORDS = 512;

// Writes DIR/s/ with `threads` threads; false after saying on standard error what failed.
bool write_search_data(const SITE& site, const std::string& dir, int threads);
