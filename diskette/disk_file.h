// A file of a diskette read whole into memory, as an archive on it is read to be listed.
#pragma once

#include <cstddef>
#include <string>

struct FIND_RESULT;

// The bytes of the file that the directory search found as f, when it is at most
// ARCHIVE_FILE_LIMIT long: 1, else 0.
int disk_file_bytes(const FIND_RESULT& f, std::string* out);
// The first n bytes (or fewer, the whole file) of the file that the directory search found as
// f: 1, else 0 (its chain damaged).
int disk_file_start(const FIND_RESULT& f, size_t n, std::string* out);
// Whether a file's first bytes (at least ARCHIVE_KIND_HEAD of them, or the whole file) may be an
// archive's: an archive's mark at the start, or a program, behind whose code a self-extracting
// archive may lie. A file they do not name is no archive, and is never read further.
bool archive_may_start(const std::string& head);
