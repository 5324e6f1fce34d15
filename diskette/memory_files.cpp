// The memory files and the file calls put in front of the C library's. A memory file is opened
// as a stdio stream of its own (fopencookie), which reads, writes and seeks in memory without a
// system call; a scratch file made with mkstemp gets a descriptor number no real descriptor has,
// which fdopen turns into such a stream.
#include "diskette/memory_files.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
FILE* __real_fopen(const char* path, const char* mode);
FILE* __real_fdopen(int fd, const char* mode);
int __real_open(const char* path, int flags, ...);
int __real_mkstemp(char* name);
int __real_remove(const char* path);
int __real_unlink(const char* path);
int __real_rename(const char* from, const char* to);
DIR* __real_opendir(const char* path);
}

namespace {

// No type with virtual functions here: the sanitizers' check of such a call needs a system call
// the decoding child may not make.
std::map<std::string, std::string>& files() {
  static auto* table = new std::map<std::string, std::string>;
  return *table;
}
bool only = false;

// Descriptor numbers of scratch files, far above any the program opens.
constexpr int SCRATCH_FD = 1 << 20;
std::map<int, std::string>& scratch() {
  static auto* table = new std::map<int, std::string>;
  return *table;
}
int scratch_made = 0;

// A stream finds its file by name at each call, so that one removed while open reads as empty.
struct STREAM {
  std::string name;
  size_t at;
  bool append;
};

std::string* find(const char* path) {
  auto it = path ? files().find(path) : files().end();
  return it == files().end() ? nullptr : &it->second;
}

std::string none;

std::string& bytes_of(const STREAM* s) {
  std::string* b = find(s->name.c_str());
  none.clear();
  return b ? *b : none;
}

ssize_t stream_read(void* c, char* buf, size_t n) {
  auto* s = static_cast<STREAM*>(c);
  std::string& bytes = bytes_of(s);
  size_t left = s->at < bytes.size() ? bytes.size() - s->at : 0;
  if (n > left) n = left;
  std::memcpy(buf, bytes.data() + s->at, n);
  s->at += n;
  return static_cast<ssize_t>(n);
}

ssize_t stream_write(void* c, const char* buf, size_t n) {
  auto* s = static_cast<STREAM*>(c);
  std::string* bytes = find(s->name.c_str());
  if (!bytes) return errno = EBADF, -1;
  if (s->append) s->at = bytes->size();
  if (bytes->size() < s->at + n) bytes->resize(s->at + n);
  std::memcpy(bytes->data() + s->at, buf, n);
  s->at += n;
  return static_cast<ssize_t>(n);
}

int stream_seek(void* c, off64_t* offset, int whence) {
  auto* s = static_cast<STREAM*>(c);
  off64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off64_t>(s->at)
                                      : static_cast<off64_t>(bytes_of(s).size());
  if (base + *offset < 0) return errno = EINVAL, -1;
  s->at = static_cast<size_t>(base + *offset);
  *offset = static_cast<off64_t>(s->at);
  return 0;
}

int stream_close(void* c) {
  delete static_cast<STREAM*>(c);
  return 0;
}

FILE* open_stream(const char* name, const char* mode) {
  std::string* bytes = find(name);
  if (!bytes) return errno = ENOENT, nullptr;
  if (mode[0] == 'w') bytes->clear();
  auto* s = new STREAM{name, 0, mode[0] == 'a'};
  FILE* f = fopencookie(s, mode, {stream_read, stream_write, stream_seek, stream_close});
  if (!f) delete s;
  return f;
}

} // namespace

void memory_file_put(const std::string& name, std::string bytes) {
  files()[name] = std::move(bytes);
}

std::string* memory_file(const std::string& name) {
  return find(name.c_str());
}

void memory_files_clear() {
  files().clear();
  scratch().clear();
}

void memory_files_only() {
  only = true;
}

extern "C" {

FILE* __wrap_fopen(const char* path, const char* mode) {
  if (find(path)) return open_stream(path, mode);
  if (only && mode[0] != 'r') {
    memory_file_put(path, "");
    return open_stream(path, mode);
  }
  if (only) return errno = ENOENT, nullptr;
  return __real_fopen(path, mode);
}

FILE* __wrap_fdopen(int fd, const char* mode) {
  auto it = scratch().find(fd);
  if (it != scratch().end()) return open_stream(it->second.c_str(), mode);
  if (only) return errno = EBADF, nullptr;
  return __real_fdopen(fd, mode);
}

// Devices are opened with open(); in the child there are none.
int __wrap_open(const char* path, int flags, ...) {
  if (only) return errno = ENOENT, -1;
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  return __real_open(path, flags, mode);
}

int __wrap_mkstemp(char* name) {
  if (!only) return __real_mkstemp(name);
  size_t n = std::strlen(name);
  if (n < 6 || std::strcmp(name + n - 6, "XXXXXX") != 0) return errno = EINVAL, -1;
  int k = ++scratch_made;
  for (size_t i = n; i > n - 6; i--, k /= 10) name[i - 1] = static_cast<char>('0' + k % 10);
  memory_file_put(name, "");
  int fd = SCRATCH_FD + scratch_made;
  scratch()[fd] = name;
  return fd;
}

int __wrap_remove(const char* path) {
  if (find(path)) return files().erase(path), 0;
  if (only) return errno = ENOENT, -1;
  return __real_remove(path);
}

int __wrap_unlink(const char* path) {
  if (find(path)) return files().erase(path), 0;
  if (only) return errno = ENOENT, -1;
  return __real_unlink(path);
}

int __wrap_rename(const char* from, const char* to) {
  if (std::string* bytes = find(from)) {
    std::string moved = std::move(*bytes);
    files().erase(from);
    files()[to] = std::move(moved);
    return 0;
  }
  if (only) return errno = ENOENT, -1;
  return __real_rename(from, to);
}

int __wrap___xstat(int ver, const char* path, struct stat* st) {
  if (std::string* bytes = find(path)) {
    std::memset(st, 0, sizeof *st);
    st->st_mode = S_IFREG | 0600;
    st->st_size = static_cast<off_t>(bytes->size());
    st->st_nlink = 1;
    return 0;
  }
  if (only) return errno = ENOENT, -1;
  (void)ver; // the one layout of struct stat on this machine
  return stat(path, st);
}

DIR* __wrap_opendir(const char* path) {
  if (only) return errno = ENOENT, nullptr;
  return __real_opendir(path);
}

} // extern "C"
