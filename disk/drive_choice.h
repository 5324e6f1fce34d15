// Choosing what a panel shows (the catalog, "S", or a drive) and the retry prompt for a drive
// that cannot be read. Drives are numbered 0 for A, 1 for B.
#pragma once

unsigned char choose_drive(int nt);
unsigned char disk_error(int drive);
