// Choosing what a panel shows (the catalog, "S", or a drive) and the retry prompt for a drive
// that cannot be read. Drives are numbered 0 for A, 1 for B.
#pragma once

unsigned char choose_drive(int nt);
// The drive read for panel nt as its choice reads it: the test read with the retry prompt
// while it fails, then the label read into the panel's label, or offered when there is none.
// The letter of the drive read, "S" or 27 as the retry prompt was answered.
unsigned char read_drive(int nt, int drive);
unsigned char disk_error(int drive);
