// A file of a diskette read whole into memory, as an archive on it is read to be listed.
#pragma once

#include <string>

// The bytes of the file at path ("\\GAMES\\DOOM.ZIP") of drive, when it is at most
// ARCHIVE_FILE_LIMIT long: 1, else 0.
int disk_file_bytes(int drive, const std::string& path, std::string* out);
