// A diskette's identity read from the diskette in a drive: the volume serial number of its boot
// sector (where the extended boot signature 29h says there is one), its size and its free
// space counted from the first FAT.
#pragma once

#include "catalog/disk_identity.h"

// The identity of the diskette in drive (0 A, 1 B) with the box and disk of label (11); false
// when its boot sector or FAT cannot be read (the size and free space are then -1).
bool read_disk_identity(int drive, const char* label, DISK_ID* id);
