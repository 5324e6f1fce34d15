// The diskette's volume label, which carries its box name (6) and disk name (5). On the
// diskette every blank of the label is stored as '@', so the stored label is 11 characters; the
// panel's label holds it with blanks. Drives are numbered 0 for A, 1 for B.
#pragma once

// Reads drive's label into label (11 characters, '@' turned back into blanks); 0 when the
// diskette has no label (label is then 11 blanks).
int read_disk_label(int drive, char* label);
// Creates the label (11 characters; its blanks are stored as '@') on a diskette that has none:
// the create call with the label attribute on X:\ and the label as an 8.3 name, its first 8
// characters, a dot and its last 3. 1 when made; 0, with label blanked, when not.
int create_disk_label(int drive, char* label);
// Writes the 11 bytes of label over the name of the first live label entry of drive's root
// directory (a first byte E5h deletes it), and the boot sector's copy to match, where it keeps
// one; 1 when written, 0 when not. A label created is copied into the boot sector as well.
int set_disk_label(int nt, int drive, const char* label);
// Every `from` of the 11 characters of label becomes `to`.
void label_swap(char* label, char from, char to);

// The dialogs on panel nt's label: offering one to a diskette that has none, changing its box
// and disk names, deleting it, and the Label command's choice among them.
void creat_disk_label(int nt, int drive);
void edit_disk_label(int nt, int drive);
void del_disk_label(int nt, int drive);
void work_disk_label(int nt, int drive);
