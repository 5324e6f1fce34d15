// The date and time stamp of a record and the count of what a part holds; the dialogs that take
// an item's box, disk and note and the store with its collision question come with the commands.
#include "catalog/item_store.h"
#include "base/blank_strings.h"
#include "base/clock.h"
#include "catalog/catalog_file.h"
#include "diskette/fat_layout.h"

#include <cstring>

unsigned char owrwrt = 0;

void setdatetime(FILE_ZAP* buff) {
  DOS_DATE_TIME now;
  dos_date_time(&now);
  buff->time.w = dos_pack_time(now.hour, now.minute, 0); // the seconds are never stamped
  buff->date.w = dos_pack_date(now.year, now.month, now.day);
}

// The full path of the part outbuff describes; 0 when it would not fit in a record's 79.
static int part_path(const FILE_ZAP* part, char* full /* 79 + 1 + 8 + 1 */) {
  std::memset(full, ' ', 89);
  blncpy(full, part->path, 79);
  blncat(full, "\\ ", 1);
  blncat(full, part->name, 8);
  return std::memchr(full, ' ', 80) != nullptr;
}

// The part's own list from the index, its paths compared over all 79 characters. Everything
// but the part's back-links counts: an item whose name begins with a dot is content too, and a
// part holding one is not empty.
int scan_files(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len) {
  (void)len;
  char full[89];
  if (!part_path(out, full)) return 0; // no record can lie in it
  int count = 0;
  PART_SCAN w;
  part_open(&w, fcn, full);
  while (part_next(&w, in)) count += std::memcmp(in->name, "..      ", 8) != 0;
  return count;
}
