// What a re-run of tavorn-fbd add does beyond storing the image's records: the records of this
// diskette that the image no longer holds are removed from its part, and the diskette's identity
// is kept, so that another diskette under the same labels is told apart.
#pragma once

#include "catalog/disk_identity.h"
#include "tools/fbd_add_image.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// Removes the live records of the diskette `label` (11) that lie in the image's part `where`
// (code page 866, "\A\B"; its subparts too, or, for the root, only the parts the plan fills)
// and that the plan does not hold; parts are left alone. *removed counts them. 1, or 0 when a
// write failed (errno says why).
int remove_gone(int fd, const IMAGE_PLAN& plan, const std::string& where, const char* label,
                long* removed);
// The identities kept in the catalog, read once for the run (a part scan of the reserved part
// costs a read a record, as its records lie one between each image's) and grouped by the
// labels, each group as identities_of gives it; a group the run writes into is read again when
// it is asked for next.
struct KNOWN_IDS {
  bool read = false;
  std::map<std::string, std::vector<DISK_ID>> by_label; // box (6) and disk (5)
  std::set<std::string> stale;
  std::set<std::string> keys;           // name (8) and extension (3) of every record the part holds
  std::map<std::string, int> free_from; // name (8): every extension below it is taken
};
std::vector<DISK_ID> known_identities(int fd, KNOWN_IDS* known, const char* box, const char* disk);
// Stores the identity: the kept record of this diskette rewritten, or a new one. 1, or 0 when a
// write failed.
int store_identity(int fd, const DISK_ID& id, KNOWN_IDS* known);
// The warning for a diskette whose labels another diskette carries under another serial.
std::string other_serial_text(const DISK_ID& kept, const DISK_ID& id);
