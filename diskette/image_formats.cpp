// Telling an image file's format from its first bytes, unpacking gzip and zip, and the two jobs
// the decoding child runs: an image decoded into sectors by libdsk, and an ImageDisk file
// rewritten with a sector or two changed (a label's root sector and the boot sector). The
// parent only ever trusts what comes back after checking it: a rewritten file is put in place
// only when it decodes to the old sectors with just those sectors changed, and each sector's
// write changed one record of the file at most (the header, with its date, is kept as it was).
#include "diskette/image_formats.h"
#include "diskette/drive_media.h"
#include "diskette/fat_layout.h"
#include "diskette/image_codecs.h"
#include "diskette/image_message.h"
#include "diskette/image_sandbox.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int IN_PLACE = 255;       // the child's word for "no container: read it in place"
constexpr size_t RECORD_MOST = 513; // an ImageDisk sector record: its type byte and the data

bool starts(const unsigned char* h, size_t n, const char* mark, size_t len) {
  return n >= len && std::memcmp(h, mark, len) == 0;
}

bool fat_boot(const std::string& bytes) {
  FAT_GEOMETRY g;
  return bytes.size() >= FAT_SECTOR &&
         fat_geometry(reinterpret_cast<const unsigned char*>(bytes.data()), &g);
}

// ---- In the child ---------------------------------------------------------------------------

// A container to decode: the file's bytes, or the bytes unpacked from a gzip or a zip, read by
// the parent (the child opens nothing) and seen by the child as the parent had them when it
// forked.
struct DECODE_JOB {
  const std::string* bytes;
  bool unpacked;
};

int raw_sectors(std::string* bytes, IMAGE_SECTORS* img) {
  if (bytes->size() > IMAGE_SECTOR_LIMIT) return DRIVE_TOO_BIG;
  img->bad.assign(bytes->size() / FAT_SECTOR, '\0');
  img->bytes = std::move(*bytes);
  return DRIVE_OK;
}

// The image in the container bytes; an unpacked one that is no container is a raw image.
int decode_container(std::string* bytes, bool unpacked, IMAGE_SECTORS* img) {
  auto head = reinterpret_cast<const unsigned char*>(bytes->data());
  switch (image_format(head, bytes->size())) {
  case FORMAT_RAW: return raw_sectors(bytes, img);
  case FORMAT_IMD:
  case FORMAT_LIBDSK: return libdsk_decode(*bytes, nullptr, img);
  case FORMAT_PACKED:
  case FORMAT_ZIP: return DRIVE_BAD_IMAGE; // one wrapping only: no zip in a gzip
  case FORMAT_UNKNOWN: break;
  }
  // CFI has no mark of its own: it is only known by decoding to a DOS boot sector.
  if (libdsk_decode(*bytes, "cfi", img) == DRIVE_OK && fat_boot(img->bytes)) return DRIVE_OK;
  return unpacked ? raw_sectors(bytes, img) : IN_PLACE;
}

int decode_work(const void* arg, std::string* out) {
  const DECODE_JOB& job = *static_cast<const DECODE_JOB*>(arg);
  std::string bytes = *job.bytes;
  IMAGE_SECTORS img;
  if (int r = decode_container(&bytes, job.unpacked, &img)) return r;
  put_image(img, out);
  return DRIVE_OK;
}

struct WRITE_JOB {
  const std::string* old; // the file as it is
  const SECTOR_WRITE* writes;
  int count;
};

// The length of an ImageDisk header: its text and comment, up to and with the 1Ah that ends them.
size_t header_end(const std::string& imd) {
  size_t end = imd.find('\x1a');
  return end == std::string::npos ? 0 : end + 1;
}

// Whether b is a with one stretch of at most one sector's record changed.
bool one_record_changed(const std::string& a, const std::string& b) {
  size_t p = 0, q = 0, shorter = std::min(a.size(), b.size());
  while (p < shorter && a[p] == b[p]) p++;
  while (q < shorter - p && a[a.size() - 1 - q] == b[b.size() - 1 - q]) q++;
  return a.size() - p - q <= RECORD_MOST && b.size() - p - q <= RECORD_MOST;
}

// The file with one sector rewritten, into *file: libdsk stamps the header with its own name and
// the date, so the archive's header is put back; the rest may differ in that sector's record
// alone.
int rewrite_sector(const std::string& now, const SECTOR_WRITE& w, std::string* file) {
  std::string fresh = now;
  if (int r = libdsk_rewrite(&fresh, w.sector, w.buff)) return r;
  size_t now_head = header_end(now), fresh_head = header_end(fresh);
  if (now_head == 0 || fresh_head == 0) return DRIVE_BAD_IMAGE;
  *file = now.substr(0, now_head) + fresh.substr(fresh_head);
  return one_record_changed(now, *file) ? DRIVE_OK : DRIVE_NOT_REWRITTEN;
}

int rewrite_work(const void* arg, std::string* out) {
  const WRITE_JOB& job = *static_cast<const WRITE_JOB*>(arg);
  const std::string& old = *job.old;
  auto head = reinterpret_cast<const unsigned char*>(old.data());
  if (image_format(head, old.size()) != FORMAT_IMD) return DRIVE_BAD_IMAGE;
  std::string file = old;
  for (int k = 0; k < job.count; k++) {
    std::string next;
    if (int r = rewrite_sector(file, job.writes[k], &next)) return r;
    file = std::move(next);
  }
  IMAGE_SECTORS img;
  if (int r = libdsk_decode(file, "imd", &img)) return r;
  put_u32(out, static_cast<uint32_t>(file.size()));
  out->append(file);
  put_image(img, out);
  return DRIVE_OK;
}

// ---- In the parent --------------------------------------------------------------------------

int sandbox_fail(int r) {
  return drive_fail(r < 0 ? DRIVE_BAD_IMAGE : static_cast<DRIVE_ERROR>(r));
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Puts bytes in place of the file target (whose stat is st) through a file beside it, made
// durable before the rename and the rename made durable after.
int replace_file(const std::string& target, const struct stat& st, const std::string& bytes) {
  size_t slash = target.rfind('/');
  std::string dir = slash == 0 ? "/" : target.substr(0, slash);
  std::string tmp = dir + "/." + target.substr(slash + 1) + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return drive_fail(DRIVE_READ_ONLY);
  fchmod(fd, st.st_mode & 07777);
  if (fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Another owner cannot be given by an ordinary user: the file becomes the user's.
  }
  bool ok = write_all(fd, bytes) && fdatasync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(tmp.c_str(), target.c_str()) != 0) {
    unlink(tmp.c_str());
    return drive_fail(DRIVE_BAD_SECTOR);
  }
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return 0;
}

} // namespace

IMAGE_FORMAT image_format(const unsigned char* h, size_t n) {
  if (starts(h, n, "IMD ", 4)) return FORMAT_IMD;
  if (starts(h, n, "TD", 2) || starts(h, n, "td", 2) || starts(h, n, "CQ\x14", 3) ||
      starts(h, n, "ACT Apricot disk image\x1a\x04", 24) || starts(h, n, "\x76\xff", 2) ||
      starts(h, n, "MV - CPC", 8) || starts(h, n, "EXTENDED CPC DSK", 16))
    return FORMAT_LIBDSK;
  if (starts(h, n, "\x1f\x8b", 2) || starts(h, n, "BZh", 3) ||
      starts(h, n,
             "\xfd"
             "7zXZ",
             6))
    return FORMAT_PACKED;
  if (starts(h, n, "PK\x03\x04", 4) || starts(h, n, "PK\x05\x06", 4)) return FORMAT_ZIP;
  FAT_GEOMETRY g;
  if (n >= FAT_SECTOR && fat_geometry(h, &g)) return FORMAT_RAW;
  return FORMAT_UNKNOWN;
}

// gzip and zip are opened here, by libarchive, which is made for archives from anywhere; an
// image in them that is a raw dump needs no decoding, and the rest goes to the child as does an
// image file of a container format.
int image_decode(const std::string& path, const std::string& member, IMAGE_FORMAT format,
                 IMAGE_SECTORS* img) {
  std::string bytes;
  bool unpacked = format == FORMAT_ZIP || format == FORMAT_PACKED;
  if (unpacked) {
    int r =
        format == FORMAT_ZIP ? archive_member(path, member, &bytes) : archive_unpack(path, &bytes);
    if (r == DRIVE_NOT_FOUND && format == FORMAT_ZIP) r = DRIVE_NOT_FAT; // no image in it
    if (r != DRIVE_OK) return drive_fail(static_cast<DRIVE_ERROR>(r));
    if (image_format(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ==
        FORMAT_RAW) {
      int raw = raw_sectors(&bytes, img);
      return raw == DRIVE_OK ? 0 : drive_fail(static_cast<DRIVE_ERROR>(raw));
    }
  }
  if (!unpacked) {
    if (int r = read_whole_file(path, &bytes)) return drive_fail(static_cast<DRIVE_ERROR>(r));
  }
  DECODE_JOB job{&bytes, unpacked};
  std::string out;
  int r = sandbox_run(decode_work, &job, IMAGE_MESSAGE, &out);
  if (r == IN_PLACE) return 1;
  if (r != 0) return sandbox_fail(r);
  if (!take_image(&out, 0, img)) return drive_fail(DRIVE_BAD_IMAGE);
  img->writable = format == FORMAT_IMD;
  return 0;
}

int image_write(const std::string& path, const SECTOR_WRITE* writes, int count,
                IMAGE_SECTORS* img) {
  if (!img->writable) return drive_fail(DRIVE_FORMAT_READ_ONLY);
  if (count < 1 || count > SECTOR_WRITES_MOST) return drive_fail(DRIVE_OUT_OF_RANGE);
  IMAGE_SECTORS want = *img;
  for (int k = 0; k < count; k++) {
    long sector = writes[k].sector;
    if (sector < 0 || (static_cast<size_t>(sector) + 1) * FAT_SECTOR > img->bytes.size())
      return drive_fail(DRIVE_OUT_OF_RANGE);
    std::memcpy(&want.bytes[static_cast<size_t>(sector) * FAT_SECTOR], writes[k].buff, FAT_SECTOR);
    want.bad[static_cast<size_t>(sector)] = 0;
  }
  // A link to the image (a drive pointed at one image after another) stays a link.
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return drive_fail(DRIVE_NOT_FOUND);
  std::string target = real;
  std::free(real);
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return drive_fail(DRIVE_NOT_FOUND);
  if (access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)
    return drive_fail(DRIVE_READ_ONLY); // root too keeps off an image nobody may write
  std::string old;
  if (int r = read_whole_file(target, &old)) return drive_fail(static_cast<DRIVE_ERROR>(r));
  WRITE_JOB job{&old, writes, count};
  std::string out;
  int r = sandbox_run(rewrite_work, &job, 4 + IMAGE_FILE_LIMIT + IMAGE_MESSAGE, &out);
  if (r != 0) return sandbox_fail(r);
  std::string file;
  IMAGE_SECTORS now;
  if (!take_rewrite(&out, &file, &now)) return drive_fail(DRIVE_BAD_IMAGE);
  if (now.bytes != want.bytes || now.bad != want.bad) return drive_fail(DRIVE_NOT_REWRITTEN);
  if (replace_file(target, st, file) != 0) return -1;
  *img = want;
  return 0;
}

int image_members(const std::string& path, std::vector<std::string>* names) {
  int r = archive_images(path, names);
  return r == DRIVE_OK ? 0 : drive_fail(static_cast<DRIVE_ERROR>(r));
}
