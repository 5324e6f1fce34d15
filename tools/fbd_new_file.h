// The new catalog that load writes: an unnamed file in the target's folder, given its name only
// when it is whole, so that an interrupted or failed load leaves nothing behind. Where the
// filesystem has no unnamed files, a named temporary beside the target stands in, removed on
// failure and on every signal that would end the program.
#pragma once

#include <string>

struct NEW_FILE {
  int fd;
  std::string target;
  std::string temp; // the named temporary; "" for an unnamed file
};

// Mode 0666 less the umask, as every file a program creates. False with errno set.
bool new_file_open(NEW_FILE* f, const std::string& target);
// Makes the data durable and gives the file the target's name, which must still be free
// (EEXIST otherwise). False with errno set; the file is then discarded.
bool new_file_commit(NEW_FILE* f);
void new_file_discard(NEW_FILE* f);
