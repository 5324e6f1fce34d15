// tavorn-fbd rename: a box, or one diskette of a box, renamed in every record that carries it,
// as F6 in the Boxes window renames it; a rename a crash left under way is finished first.
#pragma once

// rename BASE.FBD BOX[/DISK] NEW; 0, 1 when the catalog could not be written or is in use, 2 on
// a usage error.
int fbd_rename(const char* base, const char* which, const char* to);
// Finishes a rename left under way in the open catalog fd, saying so; false when a write failed.
bool finish_pending_rename(int fd, const char* file);
