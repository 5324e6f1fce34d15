// The image formats diskette archives keep their diskettes in, told apart by their content:
// raw sector dumps, read in place by the drive layer; ImageDisk, TeleDisk, CopyQM, ApriDisk, CFI
// and squeezed images, decoded by libdsk; gzip, bzip2 and xz packing and zip files, opened by
// libarchive. Everything but a raw image is decoded into memory, in a child process, and only
// an ImageDisk file of its own can be written (the whole file rewritten, its other records kept).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Sectors of one decoded image kept in memory: 4 MB holds every diskette up to 2.88 MB.
constexpr size_t IMAGE_SECTOR_LIMIT = size_t{4} << 20;
// One container file, or one image unpacked from gzip or zip: the sectors and their framing.
constexpr size_t IMAGE_FILE_LIMIT = size_t{8} << 20;

// What the first bytes of a file hold.
enum IMAGE_FORMAT {
  FORMAT_RAW,     // a FAT boot sector: a raw image
  FORMAT_IMD,     // ImageDisk
  FORMAT_LIBDSK,  // another format libdsk reads: TeleDisk, CopyQM, ApriDisk, squeezed, CPC DSK
  FORMAT_PACKED,  // gzip, bzip2 or xz around one image
  FORMAT_ZIP,     // a zip holding images
  FORMAT_UNKNOWN, // none of these: perhaps CFI, which has no mark, or no image at all
};
IMAGE_FORMAT image_format(const unsigned char* head, size_t n);

// A decoded image: sector N at N * 512 in bytes, bad[N] set for a sector the container lacks or
// could not give.
struct IMAGE_SECTORS {
  std::string bytes;
  std::string bad;
  bool writable = false; // an ImageDisk file of its own
};

// Decodes the image at path, the member named member of a zip (its first image when member is
// empty), into *img: 0, 1 when a file of FORMAT_UNKNOWN is no container after all (a raw image
// with a damaged boot sector, to be read in place), or -1 with the reason set.
int image_decode(const std::string& path, const std::string& member, IMAGE_FORMAT format,
                 IMAGE_SECTORS* img);
// A sector to write: its number and its 512 bytes.
struct SECTOR_WRITE {
  long sector;
  const unsigned char* buff;
};
// At most a root-directory sector and the boot sector, for a label and its boot sector's copy.
constexpr int SECTOR_WRITES_MOST = 2;
// Writes count sectors (at most SECTOR_WRITES_MOST, in that order) of the ImageDisk file at path
// that *img was decoded from: the file is rewritten whole beside itself and renamed over the
// original once the new file reads back as the old with just those sectors changed, so the
// sectors land together or not at all. 0 with *img updated, or -1 with the reason set.
int image_write(const std::string& path, const SECTOR_WRITE* writes, int count, IMAGE_SECTORS* img);
// The members of the zip at path that hold images, in the zip's order; 0 or -1.
int image_members(const std::string& path, std::vector<std::string>* names);
