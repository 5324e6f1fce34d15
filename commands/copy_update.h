// What Copy from a DISK table knows of the diskette: its identity (serial, size, free space)
// kept in the catalog, the question when another diskette carries the same labels under
// another serial, and the Update of a part that already holds this diskette, when the whole
// root is copied onto it.
#pragma once

#include "catalog/disk_identity.h"

// The identity of panel nt's diskette; false when it cannot be read.
bool panel_identity(int nt, DISK_ID* id);
// 1 to go on: no other diskette carries these labels under another serial, or the user chose to
// copy all the same; 0 when the user cancelled.
int other_diskette_ok(const DISK_ID& id);
// Keeps the identity in the catalog (its part [DISKS] made when missing); 0 after the error
// window.
int keep_identity(const DISK_ID& id);
// Whether Copy of panel nt onto panel ant is a whole diskette's root copied onto a part that
// already holds this diskette (its records and its identity): Update is then offered.
bool update_offered(int nt, int ant, const DISK_ID& id);
// Update: what is new added, what changed rewritten, what is gone removed, after one question
// that names the counts. 1 when it ran, 0 when a write failed (after its window), -1 when the
// user cancelled.
int copy_update(int nt, int ant);
