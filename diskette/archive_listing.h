// The directory of an archive found on a diskette: its members' names, sizes, DOS dates and
// times and its comment, read without unpacking any member. ARJ, ARC and PAK are read here by
// readers of their own; ZIP, LHA, CAB, RAR, 7-Zip and TAR through libarchive in the decoding child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bounds of one listing: members of one archive, levels of archives inside archives (the
// archive on the diskette is level 1), the bytes of a member's name kept, the archive file
// read from a diskette, and a member unpacked to be listed as an archive itself.
constexpr size_t ARCHIVE_MEMBERS = 65536;
constexpr int ARCHIVE_LEVELS = 4;
constexpr size_t ARCHIVE_NAME_BYTES = 255;
constexpr size_t ARCHIVE_FILE_LIMIT = size_t{64} << 20;
constexpr size_t ARCHIVE_INNER_LIMIT = size_t{16} << 20;

// What a file's bytes hold, told by their content alone.
enum ARCHIVE_KIND {
  ARCHIVE_NONE,
  ARCHIVE_ZIP, // also a PKSFX program and the first diskette of a spanned zip
  ARCHIVE_LHA, // also self-extracting
  ARCHIVE_CAB,
  ARCHIVE_RAR,
  ARCHIVE_7Z,
  ARCHIVE_TAR,
  ARCHIVE_ARJ, // also self-extracting
  ARCHIVE_ARC,
  ARCHIVE_PAK,
};

struct ARCHIVE_MEMBER {
  std::string name; // its path in the archive, levels split by '/', code page 866
  uint32_t size = 0;
  uint16_t date = 0, time = 0; // DOS packed
  bool dir = false;
  // Where its bytes lie in the archive, when they are stored as they are (the own readers).
  bool stored = false;
  size_t offset = 0;
  // The listing of the member when it is an archive itself (an index into ARCHIVE_LISTING's
  // inner), or -1.
  int inner = -1;
};

struct ARCHIVE_LISTING {
  ARCHIVE_KIND kind = ARCHIVE_NONE;
  std::vector<ARCHIVE_MEMBER> members;
  std::string comment;
  bool damaged = false; // a header that could not be read ended the listing early
  std::vector<ARCHIVE_LISTING> inner;
};

ARCHIVE_KIND archive_kind(const unsigned char* p, size_t n);
// The first bytes archive_kind needs to tell any file that is no program but an ARJ whose main
// header runs longer (a long comment): a tar is told by its first header, a whole block, by
// that header's checksum.
constexpr size_t ARCHIVE_KIND_HEAD = 512;
// How many first bytes archive_kind needs to tell the file whose first n bytes are p, from
// what those show: the 156 that hold every mark and a tar header's checksum field (and with
// n 0, p unread, the bytes to read first), ARCHIVE_KIND_HEAD when that field could be one, or
// an ARJ main header's length, as its first bytes give it. Most files are told from the
// fewest.
size_t archive_kind_wants(const unsigned char* p, size_t n);
const char* archive_kind_name(ARCHIVE_KIND k);

// The readers of their own, over the whole file in memory. Each lists what it can read: a
// header that runs past the end, fails its check or leads back ends the listing with the
// members read so far and marks it damaged. false when the bytes hold no such archive at all.
bool arj_list(const unsigned char* p, size_t n, ARCHIVE_LISTING* out);
bool arc_list(const unsigned char* p, size_t n, ARCHIVE_LISTING* out);

// Lists the archive that bytes hold: the own readers here, the others in the decoding child.
// With deep, members that are archives themselves are listed as well (their listing in
// inner), down to ARCHIVE_LEVELS levels counted from level. 1 with *out, 0 when bytes hold no
// archive, -1 when the child failed (a crash, a loop, too much memory).
int archive_list(const std::string& bytes, bool deep, ARCHIVE_LISTING* out, int level = 1);
// Whether the listing, or the listing of an archive inside it, ended at a header it could not
// read: the members past it are not known, and a catalog of it lacks them.
bool archive_listing_damaged(const ARCHIVE_LISTING& l);
// Lists every archive of `all` as archive_list does (deep), the ones libarchive reads all in
// one run of the child, so that the archives of a diskette cost one child between them. got[i]
// is archive_list's result for all[i].
void archive_list_all(const std::vector<const std::string*>& all, std::vector<ARCHIVE_LISTING>* out,
                      std::vector<int>* got);
// archive_list_all in two steps, for a program that goes on with other work while the child
// lists: archive_list_send hands the batch to the serving child of `slot` (archive_server.h;
// -1 for any free one; its own formats are listed at once), archive_list_take waits for the
// listings, into out and got. The bytes of `all` must stay as they are until then.
struct ARCHIVE_BATCH {
  std::vector<const std::string*> all;
  std::vector<ARCHIVE_LISTING> out;
  std::vector<int> got;
  std::vector<size_t> library; // the archives libarchive reads, listed by the child
  int slot = -1;
  bool sent = false; // the child has them; else they are listed one by one when taken
};
void archive_list_send(const std::vector<const std::string*>& all, int slot, ARCHIVE_BATCH* b);
void archive_list_take(ARCHIVE_BATCH* b);
// The bytes of the member named name (as listed) of the archive in bytes, at most
// ARCHIVE_INNER_LIMIT of them: 1, or 0 when it cannot be had (not found, too big, not stored
// as it is by an own format, damaged).
int archive_member_bytes(const std::string& bytes, const std::string& name, std::string* out);

// The list as it passes from the child to the parent, and back: false when what came back is
// not a list the child could have written.
void archive_encode(const ARCHIVE_LISTING& l, std::string* out);
bool archive_decode(const std::string& in, size_t* at, ARCHIVE_LISTING* l, int level = 1);
