// The listing done where it runs: libarchive's formats and the own readers together, in one
// process. The decoding child runs these; the program itself calls archive_list.
#pragma once

#include "diskette/archive_listing.h"

// The archive in bytes, whatever its format, listed in this process (deep: with the archives
// inside it, from level on): 1, or 0 when bytes hold no archive.
int list_here(const std::string& bytes, bool deep, int level, ARCHIVE_LISTING* out);
// libarchive's part of it: 1 (damaged marked when the archive could not be read to its end).
int library_list(const std::string& bytes, bool deep, int level, ARCHIVE_LISTING* out);
// The bytes of member name of a libarchive format's archive, at most ARCHIVE_INNER_LIMIT: 1 or 0.
int library_member(const std::string& bytes, const std::string& name, std::string* out);
// Whether the bytes start as a program does (DOS's MZ, Linux's ELF), which a self-extracting
// archive is.
bool archive_program_head(const unsigned char* p, size_t n);
// Where a RAR archive starts: 0 for one at the start, else the offset of its mark behind a
// self-extracting program's code (checked by the archive header after it), or 0 when none.
size_t rar_start(const unsigned char* p, size_t n);
// Whether a RAR 5 archive's chain of headers reaches its end header (true for any other
// bytes): libarchive takes one cut inside a header for one that ends there.
bool rar5_end_within(const unsigned char* p, size_t n);
// Whether the first bytes of a program hold an archive's mark (zip's, ARJ's, LHA's, RAR's).
bool archive_mark_within(const unsigned char* p, size_t n);
