// The formats libarchive reads (ZIP, LHA, CAB, RAR, 7-Zip, TAR), listed from the archive's bytes
// in memory. Only ever run in the decoding child: libarchive is made for archives from anywhere,
// but the child's limits are what bound a crafted one. A member is skipped, never unpacked,
// unless its first bytes are wanted to see whether it is an archive itself.
#include "diskette/archive_library.h"
#include "base/cp866.h"
#include "diskette/archive_bytes.h"
#include "diskette/archive_head.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cstdlib>

namespace {

constexpr size_t PROGRAM_HEAD = 65536; // what tells one behind a self-extracting program's code

// libarchive is let read only the format the bytes were told to hold: left to its own bidding
// it takes a RAR whose last member is a stored zip for that zip. A RAR behind a program is read
// from its mark, since libarchive looks for one only from 64 KB on.
archive* open_memory(const std::string& bytes, bool* cut = nullptr) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  ARCHIVE_KIND kind = archive_kind(p, bytes.size());
  size_t from = 0;
  archive* a = archive_read_new();
  switch (kind) {
  case ARCHIVE_ZIP: archive_read_support_format_zip(a); break;
  case ARCHIVE_LHA: archive_read_support_format_lha(a); break;
  case ARCHIVE_CAB: archive_read_support_format_cab(a); break;
  case ARCHIVE_RAR:
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    from = rar_start(p, bytes.size());
    if (cut) *cut = !rar5_end_within(p + from, bytes.size() - from);
    break;
  case ARCHIVE_7Z: archive_read_support_format_7zip(a); break;
  case ARCHIVE_TAR: archive_read_support_format_tar(a); break;
  default: break;
  }
  if (archive_read_open_memory(a, bytes.data() + from, bytes.size() - from) == ARCHIVE_OK) return a;
  archive_read_free(a);
  return nullptr;
}

// A name in code page 866: UTF-8 as the archive says or as it reads, else its bytes as stored
// (a DOS archive's names are in the code page of the machine that made it).
std::string entry_name(archive_entry* e) {
  const char* raw = archive_entry_pathname(e);
  bool plain = raw != nullptr;
  for (const char* c = raw; plain && *c; c++) plain = static_cast<unsigned char>(*c) < 0x80;
  if (plain) return member_name(raw);
  const char* utf8 = archive_entry_pathname_utf8(e);
  std::string text = utf8 ? utf8 : raw ? raw : "";
  bool wide = false, sound = true;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  std::string out;
  for (size_t i = 0; i < text.size() && sound;) {
    char32_t u = 0;
    long len = utf8_decode(p + i, text.size() - i, &u);
    if (len <= 0) {
      sound = false;
      break;
    }
    int c = unicode_to_cp866(u);
    wide |= u >= 0x80;
    out.push_back(c < 0 ? '_' : static_cast<char>(c));
    i += static_cast<size_t>(len);
  }
  if (!sound || !wide) out = raw ? raw : text;
  return member_name(out);
}

// Up to limit bytes of the entry being read, after what out holds: false on an error, or
// when the entry is longer than limit (then *out holds limit bytes and more).
bool read_data(archive* a, size_t limit, std::string* out) {
  char buf[16384];
  while (out->size() <= limit) {
    size_t want = std::min(sizeof buf, limit + 1 - out->size());
    la_ssize_t n = archive_read_data(a, buf, want);
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buf, static_cast<size_t>(n));
  }
  return false;
}

// The first want bytes of the member being read, straight from the archive's bytes where its
// method allows (a zip's stored and deflated members, LHA's -lh0- and -lh4- to -lh7-):
// libarchive unpacks each member whole when asked for its first bytes.
bool own_head(archive* a, const std::string& bytes, ARCHIVE_KIND kind, ZIP_HEADS* heads,
              size_t want, std::string* data) {
  const unsigned char* all = reinterpret_cast<const unsigned char*>(bytes.data());
  int64_t data_at = archive_filter_bytes(a, 0), header_at = archive_read_header_position(a);
  if (data_at < 0 || header_at < 0) return false;
  if (kind == ARCHIVE_ZIP)
    return heads &&
           zip_member_head(all, bytes.size(), heads, static_cast<size_t>(data_at), want, data);
  return kind == ARCHIVE_LHA && lha_member_head(all, bytes.size(), static_cast<size_t>(header_at),
                                                static_cast<size_t>(data_at), want, data);
}

// Whether the member being read (size bytes) is no archive, told from its first bytes read
// from the archive's own bytes, as many as archive_kind needs (the whole member when it is no
// longer); false when it may be one, or they cannot be had so.
bool own_head_tells_none(archive* a, const std::string& bytes, ARCHIVE_KIND kind, ZIP_HEADS* heads,
                         size_t size) {
  std::string data;
  size_t want = std::min(size, archive_kind_wants(nullptr, 0));
  for (;;) {
    if (want == 0 || !own_head(a, bytes, kind, heads, want, &data)) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
    if (archive_program_head(p, want) || archive_kind(p, want) != ARCHIVE_NONE) return false;
    size_t wants = archive_kind_wants(p, want);
    if (wants <= want || want == size) return true;
    want = std::min(size, wants);
  }
}

// The member being read, when it is an archive: its listing goes into out->inner. A program's
// first 64 KB are read to find an archive behind its code, and the rest only when they hold
// an archive's mark. Most members are no archive, and for those the first bytes had from the
// archive's own bytes are enough.
void look_inside(archive* a, const std::string& bytes, ZIP_HEADS* heads, int64_t size, int level,
                 ARCHIVE_LISTING* out) {
  if (size > 0 && own_head_tells_none(a, bytes, out->kind, heads, static_cast<size_t>(size)))
    return;
  // Else through libarchive, as far as the kind is told.
  std::string data;
  size_t limit = archive_kind_wants(nullptr, 0);
  bool whole;
  while (!(whole = read_data(a, limit, &data))) {
    if (data.size() <= limit) return; // it cannot be read
    size_t wants =
        archive_kind_wants(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    if (wants <= data.size()) break;
    limit = wants;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
  bool program = archive_program_head(p, data.size());
  if (!program && archive_kind(p, data.size()) == ARCHIVE_NONE) return;
  if (program && !whole) {
    whole = read_data(a, PROGRAM_HEAD, &data);
    if (!whole && data.size() <= PROGRAM_HEAD) return;
    if (!whole &&
        !archive_mark_within(reinterpret_cast<const unsigned char*>(data.data()), data.size()))
      return;
  }
  if (!whole && !read_data(a, ARCHIVE_INNER_LIMIT, &data)) return;
  ARCHIVE_LISTING inner;
  if (list_here(data, true, level + 1, &inner) != 1) return;
  out->members.back().inner = static_cast<int>(out->inner.size());
  out->inner.push_back(std::move(inner));
}

} // namespace

int library_list(const std::string& bytes, bool deep, int level, ARCHIVE_LISTING* out) {
  // libarchive turns each member's DOS time into seconds through mktime, which reads the zone
  // file again for every member unless TZ names it: the same zone, named once.
  if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 1);
  bool cut = false;
  archive* a = open_memory(bytes, &cut);
  out->damaged = !a;
  if (!a) return 1;
  ZIP_HEADS heads;
  bool zip_heads =
      deep && level < ARCHIVE_LEVELS && out->kind == ARCHIVE_ZIP &&
      zip_heads_open(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &heads);
  archive_entry* e;
  for (;;) {
    int r = archive_read_next_header(a, &e);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      out->damaged = true;
      break;
    }
    if (out->members.size() >= ARCHIVE_MEMBERS) {
      out->damaged = true;
      break;
    }
    ARCHIVE_MEMBER m;
    m.name = entry_name(e);
    m.dir = archive_entry_filetype(e) == AE_IFDIR;
    int64_t size = archive_entry_size_is_set(e) ? archive_entry_size(e) : 0;
    m.size = m.dir || size < 0     ? 0
             : size > 0xFFFFFFFFll ? 0xFFFFFFFFu
                                   : static_cast<uint32_t>(size);
    if (archive_entry_mtime_is_set(e)) {
      uint32_t stamp = dos_stamp_of(archive_entry_mtime(e));
      m.date = static_cast<uint16_t>(stamp >> 16);
      m.time = static_cast<uint16_t>(stamp);
    }
    if (m.name.empty()) continue;
    out->members.push_back(std::move(m));
    if (deep && !out->members.back().dir && level < ARCHIVE_LEVELS &&
        archive_entry_filetype(e) == AE_IFREG)
      look_inside(a, bytes, zip_heads ? &heads : nullptr, size, level, out);
  }
  archive_read_free(a);
  out->damaged |= cut;
  return 1;
}

int library_member(const std::string& bytes, const std::string& name, std::string* out) {
  archive* a = open_memory(bytes);
  if (!a) return 0;
  archive_entry* e;
  int result = 0;
  for (;;) {
    int r = archive_read_next_header(a, &e);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) break;
    if (archive_entry_filetype(e) != AE_IFREG || entry_name(e) != name) continue;
    out->clear();
    result = read_data(a, ARCHIVE_INNER_LIMIT, out) ? 1 : 0;
    break;
  }
  archive_read_free(a);
  return result;
}
