// Drive letters and their images. Sector access to images arrives with the drive support; until
// then every drive reads as a drive without a diskette, which the program answers with its
// retry prompt.
#include "platform/drives.h"

#include <string>

namespace {
std::string mapped[26];
}

void drive_map(char letter, const char* path) {
  if (letter >= 'A' && letter <= 'Z') mapped[letter - 'A'] = path ? path : "";
}

unsigned bios_equipment() {
  return mapped[1].empty() ? 0x0000 : 0x0040;
}

int abs_read(int, long, unsigned char*) {
  return -1;
}
int abs_write(int, long, const unsigned char*) {
  return -1;
}
int dos_findfirst(const char*, int, FIND_RESULT*) {
  return -1;
}
int dos_findnext(FIND_RESULT*) {
  return -1;
}
int dos_create_label(const char*) {
  return -1;
}
