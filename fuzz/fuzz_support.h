// What the fuzz targets share: the input put in an anonymous memory file that the program's
// readers open by name, as they open a user's file, and a ceiling on what one input may be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// The input as a file: one memory file for the whole run, rewritten for each input; its name.
inline std::string input_file(const uint8_t* data, size_t size) {
  static int fd = memfd_create("fuzz-input", 0);
  if (ftruncate(fd, 0) != 0) __builtin_trap();
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) __builtin_trap();
    done += static_cast<size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}
