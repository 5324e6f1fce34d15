// Packed and zipped images through libarchive. Nothing is unpacked past the image limit, so a
// bomb that would inflate to gigabytes stops at the first bytes over it, and a zip is walked
// for a bounded number of members; a zip's members are judged images by their first sector
// alone, never by their names.
#include "diskette/drives.h"
#include "diskette/image_codecs.h"
#include "diskette/zip_directory.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr size_t BLOCK = 1 << 16;
constexpr int MAX_ENTRIES = 65536; // members looked at in one zip

// Up to limit bytes of the entry being read; more than limit is too big.
// The rest of the entry being read, after what out holds, up to limit bytes in all; more is too
// big. The room is reserved first, so that the bytes are not copied as it grows, and its memory
// is only taken as it fills.
int read_entry(archive* a, size_t limit, std::string* out) {
  out->reserve(limit + 1);
  char buf[BLOCK];
  for (;;) {
    la_ssize_t n = archive_read_data(a, buf, sizeof buf);
    if (n < 0) return DRIVE_BAD_IMAGE;
    if (n == 0) return DRIVE_OK;
    out->append(buf, static_cast<size_t>(n));
    if (out->size() > limit) return DRIVE_TOO_BIG;
  }
}

// The entry's first sector, or fewer bytes when it is shorter.
int read_head(archive* a, std::string* out) {
  out->clear();
  char buf[512];
  while (out->size() < sizeof buf) {
    la_ssize_t n = archive_read_data(a, buf, sizeof buf - out->size());
    if (n < 0) return DRIVE_BAD_IMAGE;
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  return DRIVE_OK;
}

archive* open_zip(const std::string& path) {
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, path.c_str(), BLOCK) == ARCHIVE_OK) return a;
  archive_read_free(a);
  return nullptr;
}

bool holds_image(const std::string& head) {
  IMAGE_FORMAT f = image_format(reinterpret_cast<const unsigned char*>(head.data()), head.size());
  return f == FORMAT_RAW || f == FORMAT_IMD || f == FORMAT_LIBDSK;
}

// Walks the zip's regular members (only the one named `only`, when given: the others are
// passed over unread, so that a member far into the zip costs what the first one does); for
// each that holds an image, found(name, head) gives the walk's result, or -1 to go on. The
// member stays open, so found may read the rest of it.
template <typename FOUND> int walk_images(archive* a, FOUND found, const char* only = nullptr) {
  archive_entry* e;
  std::string head;
  for (int i = 0; i < MAX_ENTRIES; i++) {
    int r = archive_read_next_header(a, &e);
    if (r == ARCHIVE_EOF) return DRIVE_NOT_FOUND;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return DRIVE_BAD_IMAGE;
    const char* name = archive_entry_pathname(e);
    if (!name || archive_entry_filetype(e) != AE_IFREG) continue;
    if (only && std::strcmp(name, only) != 0) continue;
    if (int bad = read_head(a, &head)) return bad;
    if (!holds_image(head)) continue;
    if (int done = found(std::string(name), head); done >= 0) return done;
  }
  return DRIVE_BAD_IMAGE;
}

} // namespace

int read_whole_file(const std::string& path, std::string* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? DRIVE_NOT_FOUND : DRIVE_NO_ACCESS;
  out->clear();
  char buf[BLOCK];
  int result = DRIVE_OK;
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) result = DRIVE_BAD_SECTOR;
      break;
    }
    out->append(buf, static_cast<size_t>(n));
    if (out->size() > IMAGE_FILE_LIMIT) {
      result = DRIVE_TOO_BIG;
      break;
    }
  }
  close(fd);
  return result;
}

int archive_unpack(const std::string& path, std::string* out) {
  archive* a = archive_read_new();
  archive_read_support_filter_gzip(a);
  archive_read_support_filter_bzip2(a);
  archive_read_support_filter_xz(a);
  archive_read_support_format_raw(a);
  archive_entry* e;
  int result = DRIVE_BAD_IMAGE;
  if (archive_read_open_filename(a, path.c_str(), BLOCK) == ARCHIVE_OK &&
      archive_read_next_header(a, &e) == ARCHIVE_OK) {
    out->clear();
    result = read_entry(a, IMAGE_FILE_LIMIT, out);
  }
  archive_read_free(a);
  return result;
}

namespace {

// The members of the zip read last and where each begins, so that reading a box of images
// from one zip costs each member what the first one costs. The file is known again by its
// device, inode, size and time.
struct ZIP_INDEX {
  std::string path;
  struct stat st {};
  bool read = false; // the central directory gave the offsets
  std::unordered_map<std::string, uint32_t> at;
};
ZIP_INDEX zip_index;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

int member_from(archive* a, const std::string& member, std::string* out) {
  return walk_images(
      a,
      [&](const std::string&, const std::string& head) {
        *out = head;
        return read_entry(a, IMAGE_FILE_LIMIT, out);
      },
      member.empty() ? nullptr : member.c_str());
}

// The member read from its own local header on, as a zip of that one member; -1 when the
// central directory does not say where it is (the caller then walks the zip from its start).
int member_at_its_place(const std::string& path, const struct stat& st, const std::string& member,
                        std::string* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  if (zip_index.path != path || !same_file(zip_index.st, st)) {
    zip_index.path = path, zip_index.st = st;
    zip_index.read = zip_member_offsets(fd, st.st_size, &zip_index.at);
  }
  auto found = zip_index.read ? zip_index.at.find(member) : zip_index.at.end();
  int result = -1;
  if (found != zip_index.at.end() && lseek(fd, found->second, SEEK_SET) >= 0) {
    archive* a = archive_read_new();
    // The streaming reader, which reads on from where the file stands; the one for seekable
    // files would read the whole central directory again from the start.
    archive_read_support_format_zip_streamable(a);
    if (archive_read_open_fd(a, fd, BLOCK) == ARCHIVE_OK) result = member_from(a, member, out);
    archive_read_free(a);
  }
  close(fd);
  return result == DRIVE_OK ? result : -1;
}

} // namespace

int archive_member(const std::string& path, const std::string& member, std::string* out) {
  struct stat st;
  if (!member.empty() && stat(path.c_str(), &st) == 0 &&
      member_at_its_place(path, st, member, out) == DRIVE_OK)
    return DRIVE_OK;
  archive* a = open_zip(path);
  if (!a) return DRIVE_BAD_IMAGE;
  int result = member_from(a, member, out);
  archive_read_free(a);
  return result;
}

int archive_images(const std::string& path, std::vector<std::string>* names) {
  archive* a = open_zip(path);
  if (!a) return DRIVE_BAD_IMAGE;
  names->clear();
  int result = walk_images(a, [&](const std::string& name, const std::string&) {
    names->push_back(name);
    return -1;
  });
  archive_read_free(a);
  return result == DRIVE_NOT_FOUND ? DRIVE_OK : result;
}
