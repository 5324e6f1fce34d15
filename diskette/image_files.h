// Diskette image files: which names are taken for images, the natural order of names
// (disk2 before disk10), and the images a folder holds in that order. A zip holding several
// images stands for them as a folder would, each named as a file in it: box.zip/disk2.imd.
#pragma once

#include <string>
#include <vector>

// The names taken for images, as a message gives them.
extern const char* const IMAGE_NAMES;
// Whether the name ends in an image extension (IMAGE_NAMES, in any case).
bool is_image_name(const std::string& name);
// Names in natural order: runs of digits compare by their value, letters without regard to
// case; names that still tie compare byte by byte.
bool natural_less(const std::string& a, const std::string& b);
// The image files of folder dir (regular files, or links to them, not hidden by a leading dot)
// as paths dir/name in natural order; 0, or -1 with errno when the folder cannot be read.
int folder_images(const std::string& dir, std::vector<std::string>* out);
// Each path of the list that is a zip holding several images (told by its content) is replaced
// by its images, path/member, in natural order.
void expand_zips(std::vector<std::string>* paths);
// Whether path names a folder (a link to one included).
bool is_folder(const std::string& path);
