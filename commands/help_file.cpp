// Reading the help file: found in the current directory or where the program was installed,
// read 512 bytes at a time and unscrambled as it is read. The reading state lives for the whole
// run; every page starts again from the first byte with the buffer emptied.
#include "commands/help_file.h"
#include "catalog/catalog_name.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TAVORN_HELP_FROM_BIN
#define TAVORN_HELP_FROM_BIN "../share/tavorn/tavorn.hlp"
#endif

std::string installed_help;

namespace {

char buffer[512];
int bytes; // unread bytes in buffer
int k;     // the next of them

std::string beside_program() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  std::string path(exe, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + TAVORN_HELP_FROM_BIN;
}

// A folder or a device of that name is not a help file; O_NONBLOCK keeps a pipe from holding
// the program up.
int open_regular(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

} // namespace

// The help file of the current directory as the catalog is found: TAVORN.HLP copied from a DOS
// diskette in another case is the help file too.
int open_help() {
  std::string why, name = catalog_name(".", "tavorn.hlp", &why);
  int fd = name.empty() ? -1 : open_regular(name);
  if (fd >= 0) return fd;
  if (installed_help.empty()) installed_help = beside_program();
  return installed_help.empty() ? -1 : open_regular(installed_help);
}

// A read that fails counts as the end of the file, so a page ends where reading stopped.
int readch(int fcn, char* ch, int) {
  if (bytes == 0) {
    ssize_t n;
    do n = read(fcn, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    bytes = n > 0 ? static_cast<int>(n) : 0;
    for (int i = 0; i < bytes; i++)
      buffer[i] = static_cast<char>(static_cast<unsigned char>(buffer[i]) - HELP_SCRAMBLE);
    k = 0;
  }
  if (bytes == 0) return 0;
  *ch = buffer[k++];
  bytes--;
  return 1;
}

void restart_help(int fcn) {
  lseek(fcn, 0, SEEK_SET);
  bytes = 0;
}
