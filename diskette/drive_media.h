// The sectors of the diskette in a drive: the one seam under the FAT reader. The image in the
// drive (drive_images.h) is an image file or block device, read and written in place; an image
// decoded into memory changes what is behind these calls only.
// A medium is opened at its drive's first read and let go when the program next shows the
// screen (and so before it waits for the user), so that a whole listing opens it once and a
// diskette changed in between is seen at the next read.
#pragma once

#include "diskette/drives.h"

// Sector `sector` of the drive's medium into buff (512 bytes); 0, or -1 with the reason set.
int medium_read(int drive, long sector, unsigned char* buff);
// count sectors from sector on, one after the other, into buff (count x 512 bytes), in one read
// where the medium allows; 0, or -1 with the reason set.
int medium_read_run(int drive, long sector, long count, unsigned char* buff);
// Writes one sector in place, through to the medium, never beyond its end.
int medium_write(int drive, long sector, const unsigned char* buff);
// Writes sector `sector` and then the boot sector, with nothing between the two writes, and
// both through to the medium before it returns; an ImageDisk file takes both in one rewrite.
int medium_write_with_boot(int drive, long sector, const unsigned char* buff,
                           const unsigned char* boot);
// Lets go of every medium held open.
void drives_release();
// Lets go of the drive's medium: another image has been put in.
void medium_let_go(int drive);
// Keeps why the last drive call failed; returns -1 for the caller to pass on.
int drive_fail(DRIVE_ERROR why);
// The same, for a failure at one sector of the medium.
int drive_fail_at(DRIVE_ERROR why, long sector);
