// One diskette image in tavorn-fbd add: read through the program's disk layer into the records
// it becomes (its files as Copy from a DISK table makes them, its directories as parts), and
// those records stored in the catalog without overwriting another diskette's.
#pragma once

#include "catalog/record.h"
#include "diskette/archive_listing.h"

#include <string>
#include <vector>

// What an image becomes: its records, each part before what it holds, and the directories
// that cannot be parts (UTF-8 lines saying which and why).
// A file of the image whose first bytes may be an archive's, read whole, and the record it got.
struct PLAN_ARCHIVE {
  FILE_ZAP rec;
  std::string path; // on the image, code page 866
  std::string bytes;
};

struct IMAGE_PLAN {
  bool archives = true; // archives' members are planned under the archives' records
  std::vector<PLAN_ARCHIVE> maybe_archives;
  ARCHIVE_BATCH batch; // their listings, from the child
  std::vector<FILE_ZAP> recs;
  std::vector<std::string> left_out;
  long entries = 0;      // directory entries read, against a directory tree that loops
  bool has_note = false; // the root's FILE_ID.DIZ, the note of the image's own part
  char note[60];
};

// Lists the image in drive `drive` from its root into catalog place `place` (code page 866,
// "\A\B" or "" for the root), every item with the box and disk of `label` (11), and hands its
// archives to the serving child of `slot` (archive_server.h) to be listed while the program
// goes on. false with the reason in why when a directory cannot be read. plan_image_finish
// then takes the listings and plans the archives' members.
bool plan_image_start(int drive, const std::string& place, const char* label, int slot,
                      IMAGE_PLAN* plan, std::string* why);
void plan_image_finish(const char* label, IMAGE_PLAN* plan);

// What storing an image came to.
struct IMAGE_STORED {
  long items = 0;                   // its files and directories now in the catalog
  long fresh = 0;                   // records written new
  long changed = 0;                 // records rewritten in place
  long removed = 0;                 // records of files gone from the image, removed
  std::vector<std::string> skipped; // UTF-8 lines: what was not stored, and why
};

// Part `name` (8) in place `path` (79): 1 when it is there, 2 when it was made now (with its
// ".." and note, 60 characters, when note is not null), 0 when an item of that name is in the
// way (its box and disk in *blocker), -1 when the catalog could not be written (errno says why).
int ensure_part(int fd, const char* path, const char* name, FILE_ZAP* blocker,
                const char* note = nullptr);
// Stores the plan: a record of the same place and name from this diskette (the same box and
// disk) is rewritten in place when it differs, keeping its note; one from another diskette, or
// a part, is left alone and the record skipped; a directory whose part cannot be made is
// skipped with all it holds. 1, or 0 when a write failed (errno says why; what was stored
// before it is counted in *got).
int store_plan(int fd, const IMAGE_PLAN& plan, IMAGE_STORED* got);

// Texts for the output, in UTF-8: a place of the catalog as S:\A\B, a record as S:\A\B\name.ext.
std::string place_shown(const std::string& place);
std::string record_shown(const FILE_ZAP& rec);
// A field's text without its trailing blanks.
std::string trimmed(const char* field, int width);
