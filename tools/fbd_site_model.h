// The catalog as the site and the report show it: its parts in list order (a part's sub-parts
// right after it), each with its records sorted by name and extension, read in one scan.
#pragma once

#include "catalog/record.h"

#include <cstdint>
#include <string>
#include <vector>

struct SITE_PART {
  std::string path;       // code page 866, "" for the root, else \A\B
  int parent;             // -1 for the root
  std::vector<int> subs;  // sub-parts, in list order
  long first, count;      // its records: site.recs[first] to site.recs[first + count - 1]
  std::vector<int> links; // per record: the part it leads to (a part, an archive's contents), or -1
};

// What the site shows of a record, in half a record's room; the fields keep the record's names.
#pragma pack(push, 1)
struct SITE_REC {
  char name[8];
  char ext[3];
  unsigned char attr;
  FDAT date;
  int32_t size;
  char box[6];
  char disk[5];
  char info[60];
};
#pragma pack(pop)

struct SITE {
  std::vector<SITE_REC> recs; // live records but back-links, part by part in list order
  std::vector<SITE_PART> parts;
  bool read_failed;
};

// Reads the catalog open as fd; parts known only from the paths of their records are made too,
// so that every record has a page to be shown on.
void site_read(int fd, SITE* site);
// 1 for the parts that hold an archive's members (and the parts within them).
std::vector<char> archive_parts(const SITE& site);
// The text of a blank-padded field up to its last non-blank character.
std::string field_text(const char* field, int width);
// NAME.EXT, or NAME when the extension is blank.
std::string record_file_name(const SITE_REC& rec);
inline bool is_part(const SITE_REC& rec) {
  return rec.attr == ATTR_PART;
}
