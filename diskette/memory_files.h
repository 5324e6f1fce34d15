// Files kept in memory, for libdsk, which opens its containers and its scratch files by name:
// in the decoding child every file call libdsk makes (open, stat, a scratch file, a removal)
// lands here, so that a decoder that has been taken over finds no file of the user's to open.
// The program is linked with these calls put in front of the C library's (the linker's wrap);
// outside the child, a name that is not a memory file goes on to the C library as ever.
#pragma once

#include <string>

// Makes name a memory file holding bytes (replacing one of that name).
void memory_file_put(const std::string& name, std::string bytes);
// The bytes of memory file name, or nullptr when there is none.
std::string* memory_file(const std::string& name);
// Forgets every memory file.
void memory_files_clear();
// From now on only memory files exist: any other name is not found, and no descriptor is
// opened. Set in the decoding child, never unset there.
void memory_files_only();
