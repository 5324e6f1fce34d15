// Diskette drives A:, B:, ... as FAT12 or FAT16 images or block devices, read and written by
// sector, with the directory search and the volume-label creation of DOS done on the image.
// Sector numbers are logical, from the start of the DOS volume (0 is the boot sector); a sector
// is 512 bytes. Results are DOS's: 0 for success, -1 for failure, with the reason kept for
// drive_error. Only root-directory sectors are ever written, and never beyond the image's end,
// but for the boot sector's copy of the volume label, which a label write keeps equal to it.
#pragma once

#include "diskette/fat_directory.h"
#include "diskette/long_name_pieces.h"

#include <cstdint>
#include <string>

constexpr int SECTOR_BYTES = 512;

// Gives drive letter 'A', 'B', ... an image file or device; an empty path takes it away. A
// drive may hold a list of images (drive_images.h), which this starts afresh. The path is
// opened when the drive is read and let go before the program next waits for the user,
// so another diskette put in (or another image copied over the path) is seen at the next read.
void drive_map(char letter, const char* path);
// The BIOS equipment word: bit 6 is set when a second diskette drive (B:) is there.
unsigned bios_equipment();

// Why the last drive call failed.
enum DRIVE_ERROR {
  DRIVE_OK,
  DRIVE_NOT_FOUND,    // no image for the letter, no such file or directory, no more entries
  DRIVE_NO_DISK,      // a device without a diskette in it
  DRIVE_NO_ACCESS,    // the image or device may not be read
  DRIVE_NOT_FAT,      // not a FAT12 or FAT16 volume with 512-byte sectors
  DRIVE_BAD_SECTOR,   // a sector that cannot be read or written, a broken or looping chain
  DRIVE_READ_ONLY,    // the image or device may not be written
  DRIVE_IN_USE,       // a device that is mounted
  DRIVE_OUT_OF_RANGE, // a sector beyond the image, or a write outside the root directory
  DRIVE_DIR_FULL,     // no free entry in the root directory
  DRIVE_LABEL_EXISTS, // the diskette has a label already
  DRIVE_BAD_NAME,     // a name DOS would not take
  DRIVE_BAD_IMAGE,    // an image container that cannot be decoded
  DRIVE_TOO_BIG,      // an image container holding more than memory is given for one image
  // An image in a format that is only read (TeleDisk, CopyQM, packed or zipped).
  DRIVE_FORMAT_READ_ONLY,
  // An ImageDisk file that would not keep its other records as they were.
  DRIVE_NOT_REWRITTEN,
};
DRIVE_ERROR drive_error();
// The sector the last failure was at, or -1 when it was at none in particular.
long drive_error_sector();
const char* drive_error_text(DRIVE_ERROR e);
// The last failure as a user reads it of the drive: "disk-a.img: no such file", "not a FAT
// diskette", "bad sector 17"; at most `width` characters, cut at its start with "...".
std::string drive_error_reason(int drive, int width);

int abs_read(int drive, long sector, unsigned char* buff);
// Writes a root-directory sector; any other sector is refused.
int abs_write(int drive, long sector, const unsigned char* buff);
// Writes the root-directory sector whose entry `slot` is the volume label (made, renamed or
// deleted), and then the boot sector's copy of the label when it keeps one (the extended boot
// signature 29h at 26h): the 11 bytes at 2Bh become the label's name, or "NO NAME    " once it
// is deleted, and nothing else of the boot sector changes. 0 or -1.
int abs_write_label(int drive, long sector, const unsigned char* buff, int slot);

// What find-next needs to go on: held by the caller, as DOS kept it in the caller's transfer
// area, so that two searches can run at once.
struct FIND_STATE {
  int drive;
  unsigned char mask;
  unsigned char pattern[11]; // the name pattern as a directory entry's name, '?' for any
  FAT_GEOMETRY geometry;
  DIR_POS pos;
  LONG_NAME_RUN long_name; // the pieces read since the last entry
};

// A directory entry as find-first / find-next report it.
struct FIND_RESULT {
  FIND_STATE state;
  unsigned char attrib; // 01h read-only, 02h hidden, 04h system, 08h label, 10h dir, 20h archive
  uint16_t time, date;  // DOS packed
  uint32_t size;
  uint16_t cluster;        // the first cluster of its contents
  char name[13];           // NAME.EXT, NUL-terminated, as DOS shows it ("README", "BOX1@@DS.K1@")
  unsigned char entry[11]; // the name as the directory entry holds it
  // The long name Windows gave it (code page 866), "" when it has none or one that only
  // differs from name in case.
  char long_name[256];
};

// A directory of a drive as the levels that lead to it from the root, each the entry's own 11
// bytes (FIND_RESULT::entry): a directory whose name has a control character or a backslash,
// which no path can spell, is reached this way too. depth 0 is the root.
constexpr int DIR_LEVELS = 40;
struct DIR_WALK {
  int depth;
  unsigned char level[DIR_LEVELS][11];
};
// pattern: "A:\*.*" or "A:\DIR\SUB\*.*", directories matched without regard to case; attr as
// DOS takes it: hidden, system and directory entries only when asked for, and the volume label
// alone with 08h alone. 0 with the first entry in found, or -1.
int dos_findfirst(const char* pattern, int attr, FIND_RESULT* found);
int dos_findnext(FIND_RESULT* found);
// The same search in the directory dir of drive, for the name pattern ("*.*").
int dos_findfirst_in(int drive, const DIR_WALK& dir, const char* name, int attr,
                     FIND_RESULT* found);
// Creates the volume label NAMEEXT from a path "A:\NAME.EXT" in the first free root entry,
// upper-cased and stamped with the present date and time; a handle (>= 0) or -1 (root
// directory full, a label there already, a name DOS would refuse, such as one with two dots).
// Nothing stays open: the handle needs no closing.
int dos_create_label(const char* path);

// Reads the file at path ("A:\DIR\DESCRIPT.ION", hidden and system files too) whole into out,
// when it holds at most limit bytes: its size, or -1 (not found, too big, its chain damaged).
long dos_read_file(const char* path, unsigned char* out, size_t limit);
// The same for the file name ("DESCRIPT.ION") of the directory dir of drive.
long dos_read_file_in(int drive, const DIR_WALK& dir, const char* name, unsigned char* out,
                      size_t limit);

// Refuses (on) or allows again every write to the drive, as a write-protected diskette would.
void drive_write_protect(int drive, bool on);
