// The format of an image file told from its first bytes, for any bytes: one of the formats, and
// a raw image only where the first sector passes for a FAT boot sector.
#include "diskette/fat_layout.h"
#include "diskette/image_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IMAGE_FORMAT f = image_format(data, size);
  if (f < FORMAT_RAW || f > FORMAT_UNKNOWN) __builtin_trap();
  FAT_GEOMETRY g;
  if (f == FORMAT_RAW && !(size >= FAT_SECTOR && fat_geometry(data, &g))) __builtin_trap();
  return 0;
}
