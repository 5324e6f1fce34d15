// Why a drive could not be read, in the words of the retry prompt: the failure the drive calls
// kept, with the image's name where the file itself is missing and the sector where one failed.
#include "diskette/drive_images.h"
#include "diskette/drives.h"

namespace {

std::string reason_of(int drive, DRIVE_ERROR e, long sector) {
  const char* image = drive_image(drive);
  std::string at = sector >= 0 ? " " + std::to_string(sector) : "";
  switch (e) {
  case DRIVE_NOT_FOUND:
    return image && *image ? std::string(image) + ": no such file" : "the drive holds no diskette";
  case DRIVE_NO_DISK: return "the drive holds no diskette";
  case DRIVE_NOT_FAT: return "not a FAT diskette";
  case DRIVE_BAD_SECTOR: return "bad sector" + at;
  case DRIVE_OUT_OF_RANGE: return "the image ends before sector" + at;
  default: return drive_error_text(e);
  }
}

} // namespace

std::string drive_error_reason(int drive, int width) {
  std::string r = reason_of(drive, drive_error(), drive_error_sector());
  if (width > 3 && static_cast<int>(r.size()) > width)
    r = "..." + r.substr(r.size() - static_cast<size_t>(width - 3));
  return r;
}
