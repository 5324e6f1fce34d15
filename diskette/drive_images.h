// The images a drive holds: one image file or device, or a list of images that the image
// changer puts in the drive one after the other, as a user feeds a box of diskettes into one
// drive. Which image is in the drive is kept here; how its sectors are read, in drive_media.
// Drives are numbered 0 for A.
#pragma once

// Adds an image to the end of the drive's list (drive_map starts the list afresh); the first
// image of a list is the one in the drive until it is changed.
void drive_add_image(char letter, const char* path);
// How many images the drive holds, and the place of the one in it now (0 for the first).
int drive_image_count(int drive);
int drive_image_place(int drive);
// The path of the image in the drive now, or nullptr when the drive holds none.
const char* drive_image(int drive);
// Puts the next (step 1) or the previous (step -1) image of the list into the drive: 1, or 0
// at that end of the list, where nothing changes.
int drive_change_image(int drive, int step);
