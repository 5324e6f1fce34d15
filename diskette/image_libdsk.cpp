// Disk image containers through libdsk. libdsk opens files by name, so the container is put in
// a memory file (memory_files.h): the user's file is never opened by it, a rewrite lands in
// memory first, and in the decoding child it opens nothing at all. The geometry comes from the
// container or the DOS boot sector it holds; its sectors are read in DOS's order, one by one, a
// sector it cannot give marked bad.
#include "diskette/drives.h"
#include "diskette/image_codecs.h"
#include "diskette/memory_files.h"

#include <cstddef> // libdsk.h uses size_t without including it
#include <cstring>
#include <libdsk.h>
#include <string>

namespace {

void quiet(const char*) {}
void quiet_end() {}

// The name the container is known by to libdsk: a memory file, never a file on the disk.
constexpr const char* CONTAINER = "/memory/container";

// libdsk quiet (it reports progress on the terminal) and blind to the user's ~/.libdskrc, so that
// an image reads the same for everyone.
void libdsk_setup() {
  dsk_reportfunc_set(quiet, quiet_end);
  setenv("HOME", "/nonexistent", 1);
}

// The drive's geometry, 512-byte sectors only, and the number of sectors it holds within the
// memory limit: 0 or a reason.
int sector_count(DSK_PDRIVER d, DSK_GEOMETRY* g, unsigned long* count) {
  if (dsk_getgeom(d, g) != DSK_ERR_OK || g->dg_secsize != 512) return DRIVE_NOT_FAT;
  unsigned long long n = 1ULL * g->dg_cylinders * g->dg_heads * g->dg_sectors;
  if (n == 0) return DRIVE_NOT_FAT;
  if (n * 512 > IMAGE_SECTOR_LIMIT) return DRIVE_TOO_BIG;
  *count = static_cast<unsigned long>(n);
  return DRIVE_OK;
}

// A container libdsk could not read is opened by its raw driver as a plain dump: that is no
// decoding, unless the file was squeezed around a raw image.
bool decoded_as_raw(DSK_PDRIVER d) {
  const char* driver = dsk_drvname(d);
  bool raw = !driver || std::strncmp(driver, "raw", 3) == 0 || std::strcmp(driver, "logical") == 0;
  return raw && !dsk_compname(d);
}

int read_sectors(DSK_PDRIVER d, IMAGE_SECTORS* img) {
  DSK_GEOMETRY g;
  unsigned long n = 0;
  if (int bad = sector_count(d, &g, &n)) return bad;
  img->bytes.assign(n * 512, '\0');
  img->bad.assign(n, '\0');
  for (unsigned long s = 0; s < n; s++)
    if (dsk_lread(d, &g, &img->bytes[s * 512], s) != DSK_ERR_OK) img->bad[s] = 1;
  return DRIVE_OK;
}

} // namespace

int libdsk_decode(const std::string& bytes, const char* type, IMAGE_SECTORS* img) {
  libdsk_setup();
  memory_file_put(CONTAINER, bytes);
  DSK_PDRIVER d = nullptr;
  int result = DRIVE_BAD_IMAGE;
  if (dsk_open(&d, CONTAINER, type, nullptr) == DSK_ERR_OK) {
    dsk_set_retry(d, 1);
    result = type == nullptr && decoded_as_raw(d) ? DRIVE_BAD_IMAGE : read_sectors(d, img);
    dsk_close(&d);
  }
  memory_files_clear();
  return result;
}

int libdsk_rewrite(std::string* bytes, long sector, const unsigned char* buff) {
  libdsk_setup();
  memory_file_put(CONTAINER, *bytes);
  DSK_PDRIVER d = nullptr;
  DSK_GEOMETRY g;
  int result = DRIVE_BAD_IMAGE;
  if (dsk_open(&d, CONTAINER, "imd", nullptr) == DSK_ERR_OK) {
    unsigned long n = 0;
    result = sector_count(d, &g, &n);
    if (result == DRIVE_OK && (sector < 0 || static_cast<unsigned long>(sector) >= n))
      result = DRIVE_OUT_OF_RANGE;
    if (result == DRIVE_OK && dsk_lwrite(d, &g, buff, static_cast<dsk_lsect_t>(sector)) != 0)
      result = DRIVE_BAD_SECTOR;
    // The file is written when it is closed.
    if (dsk_close(&d) != DSK_ERR_OK && result == DRIVE_OK) result = DRIVE_BAD_SECTOR;
  }
  const std::string* written = memory_file(CONTAINER);
  if (result == DRIVE_OK && !written) result = DRIVE_BAD_SECTOR;
  if (result == DRIVE_OK && written->size() > IMAGE_FILE_LIMIT) result = DRIVE_TOO_BIG;
  if (result == DRIVE_OK) *bytes = *written;
  memory_files_clear();
  return result;
}
