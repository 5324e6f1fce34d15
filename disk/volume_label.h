// The diskette's volume label, which carries its box name (6) and disk name (5). On the
// diskette every blank of the label is stored as '@', so the stored label is 11 characters.
#pragma once

// Reads drive's label into label (11 characters, '@' turned back into blanks); 0 when the
// diskette has no label (label is then 11 blanks).
int read_disk_label(int drive, char* label);
void creat_disk_label(int nt, int drive);
