// Renaming a box, or one diskette of a box, in every record that carries it. The rename is one
// durable step: a record naming what is to be done is made durable first, every record is then
// rewritten on its own (so that a crash leaves each one old or new, but the one in flight when
// it spans a page's edge, which the pending record names and the finishing run mends), and the
// record goes once they are all durable. A rename left under way is finished by the next
// rename_resume.
#pragma once

#include "catalog/record.h"

struct RENAME {
  char box[6], disk[5]; // the records renamed: of the box, and of the disk when whole_box is 0
  int whole_box;
  char new_box[6], new_disk[5]; // new_disk is taken only for a diskette
};

// How many live records the rename changes (one pass; the figures records among them).
long rename_count(int fcn, const RENAME& r);
// Does the rename; *changed counts the records rewritten. 1, or 0 when a write or a read failed
// (errno says why; what was rewritten stays, and the next rename_resume finishes it).
int rename_run(int fcn, const RENAME& r, long* changed);
// Finishes a rename that a crash or a failed write left under way: 1 when none was waiting or it
// is done now (*changed then counts what this run rewrote), 0 when a write failed again.
int rename_resume(int fcn, long* changed);
// 1 when a rename is under way in the catalog.
int rename_pending(int fcn);
// Whether a record of the part [DISKS] is the program's own: a diskette's identity or the record
// of a rename under way. A user's record that lies there (from a dump loaded, or an older
// version) is not, and is counted, found and listed as any other.
bool program_record(const FILE_ZAP& rec);
