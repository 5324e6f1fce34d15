// The two libraries behind the image formats, each wrapped in a few calls: libarchive unpacks
// gzip, bzip2 and xz and reads zip members (in the program: it is made for archives from
// anywhere), libdsk decodes and rewrites the disk image containers (only ever in the decoding
// child). Each returns 0 or a DRIVE_ERROR number and never holds more than the image limits.
#pragma once

#include "diskette/image_formats.h"

#include <string>
#include <vector>

// The file at path whole, at most IMAGE_FILE_LIMIT bytes.
int read_whole_file(const std::string& path, std::string* out);
// The one image that gzip, bzip2 or xz holds in the file at path.
int archive_unpack(const std::string& path, std::string* out);
// The member named member of the zip at path, or its first image when member is empty.
int archive_member(const std::string& path, const std::string& member, std::string* out);
// The names of the zip's members that hold images, judged by their first sector.
int archive_images(const std::string& path, std::vector<std::string>* names);

// Decodes the container held in bytes (libdsk's driver type, or nullptr to let it tell) into
// sectors of 512 bytes, laid out as DOS numbers them.
int libdsk_decode(const std::string& bytes, const char* type, IMAGE_SECTORS* img);
// Writes one sector into the ImageDisk file held in *bytes, which becomes the file libdsk writes.
int libdsk_rewrite(std::string* bytes, long sector, const unsigned char* buff);
