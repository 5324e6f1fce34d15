// Diskette drives A:, B:, ... as FAT images or block devices, read and written by sector.
// Sector numbers are logical, from the start of the DOS volume (0 is the boot sector); a sector
// is 512 bytes. Results: 0 for success, -1 for failure, as the DOS calls give them.
#pragma once

#include <cstdint>

constexpr int SECTOR_BYTES = 512;

// Gives drive letter 'A', 'B', ... an image file or device; an empty path takes it away.
void drive_map(char letter, const char* path);
// The BIOS equipment word: bit 6 is set when a second diskette drive (B:) is there.
unsigned bios_equipment();

int abs_read(int drive, long sector, unsigned char* buff);
int abs_write(int drive, long sector, const unsigned char* buff);

// A directory entry as find-first / find-next report it.
struct FIND_RESULT {
  unsigned char attrib; // 01h read-only, 02h hidden, 04h system, 08h label, 10h dir, 20h archive
  uint16_t time, date;  // DOS packed
  uint32_t size;
  char name[13]; // NAME.EXT, NUL-terminated, as DOS shows it
};
// pattern: "A:\*.*" or "A:\DIR\*.*"; attr as DOS takes it (08h alone finds the label).
int dos_findfirst(const char* pattern, int attr, FIND_RESULT* found);
int dos_findnext(FIND_RESULT* found);
// Creates the volume label NAMEEXT from a path "A:\NAME.EXT"; a handle (>= 0) or -1.
int dos_create_label(const char* path);
