// Drive letters and the images each one holds, with the image that is in the drive now. A
// change of image lets go of the medium held open, so the next read opens the new one.
#include "diskette/drive_images.h"
#include "diskette/drive_media.h"

#include <string>
#include <vector>

namespace {

constexpr int LETTERS = 26;

struct DRIVE_IMAGES {
  std::vector<std::string> paths;
  int place = 0;
};
DRIVE_IMAGES drives[LETTERS];

int drive_of(char letter) {
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

bool known(int drive) {
  return drive >= 0 && drive < LETTERS;
}

} // namespace

void drive_map(char letter, const char* path) {
  int d = drive_of(letter);
  if (d < 0) return;
  medium_let_go(d);
  drives[d] = DRIVE_IMAGES{};
  if (path && *path) drives[d].paths.emplace_back(path);
}

void drive_add_image(char letter, const char* path) {
  int d = drive_of(letter);
  if (d >= 0 && path && *path) drives[d].paths.emplace_back(path);
}

unsigned bios_equipment() {
  return drives[1].paths.empty() ? 0x0000 : 0x0040;
}

int drive_image_count(int drive) {
  return known(drive) ? static_cast<int>(drives[drive].paths.size()) : 0;
}

int drive_image_place(int drive) {
  return known(drive) ? drives[drive].place : 0;
}

const char* drive_image(int drive) {
  if (!known(drive) || drives[drive].paths.empty()) return nullptr;
  return drives[drive].paths[static_cast<size_t>(drives[drive].place)].c_str();
}

int drive_change_image(int drive, int step) {
  if (!known(drive)) return 0;
  int to = drives[drive].place + step;
  if (to < 0 || to >= drive_image_count(drive)) return 0;
  medium_let_go(drive);
  drives[drive].place = to;
  return 1;
}
