// DESCRIPT.ION and FILE_ID.DIZ read into the notes of a directory's items. The files are read
// into one buffer kept for the run, so filling a table still allocates nothing; each line of
// DESCRIPT.ION is matched against the items by the name DOS would give it (8.3, upper case).
#include "catalog/disk_notes.h"
#include "diskette/drives.h"

#include <cstring>

namespace {

unsigned char file_text[NOTE_FILE_LIMIT];

bool is_blank(unsigned char c) {
  return c == ' ' || c == '\t';
}

// Whether the item is the entry named name11 (as dos_name_form makes it).
bool item_is(const ITEM_STRU& it, const unsigned char* name11) {
  for (int i = 0; i < 8; i++)
    if (dos_upper(static_cast<unsigned char>(it.name[i])) != name11[i]) return false;
  for (int i = 0; i < 3; i++)
    if (dos_upper(static_cast<unsigned char>(it.ext[i])) != name11[8 + i]) return false;
  return true;
}

bool has_item(const ITEM_STRU* items, int n, const char* name11) {
  for (int i = 0; i < n; i++)
    if (item_is(items[i], reinterpret_cast<const unsigned char*>(name11))) return true;
  return false;
}

bool is_blank_note(const char* info) {
  for (int i = 0; i < 60; i++)
    if (info[i] != ' ') return false;
  return true;
}

// A name as DESCRIPT.ION writes it, when it is one a FAT directory can hold as 8.3: the 11
// bytes of the entry it names.
bool line_name(const unsigned char* p, size_t len, unsigned char* name11) {
  const void* dot = std::memchr(p, '.', len);
  size_t base = dot ? static_cast<size_t>(static_cast<const unsigned char*>(dot) - p) : len;
  size_t ext = dot ? len - base - 1 : 0;
  if (base == 0 || base > 8 || ext > 3) return false;
  if (dot && std::memchr(static_cast<const unsigned char*>(dot) + 1, '.', ext)) return false;
  dos_name_form(reinterpret_cast<const char*>(p), len, name11, false);
  return true;
}

// One line: the item it names gets its description unless an earlier line gave it one.
void descript_line(const unsigned char* p, size_t len, ITEM_STRU* items, int count) {
  size_t name_end = 0;
  while (name_end < len && !is_blank(p[name_end])) name_end++;
  unsigned char name11[11];
  if (!line_name(p, name_end, name11)) return;
  size_t at = name_end;
  while (at < len && is_blank(p[at])) at++;
  size_t end = at;
  while (end < len && p[end] >= 0x20) end++;
  while (end > at && is_blank(p[end - 1])) end--;
  if (end == at) return;
  for (int i = 0; i < count; i++) {
    if (!item_is(items[i], name11) || !is_blank_note(items[i].info)) continue;
    size_t n = end - at < 60 ? end - at : 60;
    std::memcpy(items[i].info, p + at, n);
    return;
  }
}

// The file name of directory dir of the drive into file_text: its length, or -1.
long read_note_file(int drive, const DIR_WALK& dir, const char* name) {
  return dos_read_file_in(drive, dir, name, file_text, sizeof file_text);
}

} // namespace

int diz_note(const unsigned char* text, size_t n, char* note) {
  std::memset(note, ' ', 60);
  int k = 0;
  bool gap = false;
  for (size_t i = 0; i < n && k < 60 && text[i] != 0x1A; i++) {
    unsigned char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      gap = k > 0;
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;
    if (gap) note[k++] = ' ';
    gap = false;
    if (k < 60) note[k++] = static_cast<char>(c);
  }
  return k > 0;
}

void descript_notes(const unsigned char* text, size_t n, ITEM_STRU* items, int count) {
  size_t at = 0;
  while (at < n) {
    const void* nl = std::memchr(text + at, '\n', n - at);
    size_t end = nl ? static_cast<size_t>(static_cast<const unsigned char*>(nl) - text) : n;
    descript_line(text + at, end - at, items, count);
    at = end + 1;
  }
}

int give_notes(int drive, const DIR_WALK& dir, ITEM_STRU* items, int n, char* dir_note) {
  if (has_item(items, n, "DESCRIPTION")) {
    long got = read_note_file(drive, dir, "DESCRIPT.ION");
    if (got > 0) descript_notes(file_text, static_cast<size_t>(got), items, n);
  }
  if (!has_item(items, n, "FILE_ID DIZ")) return 0;
  long got = read_note_file(drive, dir, "FILE_ID.DIZ");
  char note[60];
  if (got <= 0 || !diz_note(file_text, static_cast<size_t>(got), note)) return 0;
  for (int i = 0; i < n; i++)
    if (is_blank_note(items[i].info) && std::memcmp(items[i].name, "..      ", 8) != 0)
      std::memcpy(items[i].info, note, 60);
  if (dir_note) std::memcpy(dir_note, note, 60);
  return 1;
}

void note_with_long_name(char* note, const std::string& name) {
  constexpr size_t NOTE = 60;
  size_t used = NOTE;
  while (used > 0 && note[used - 1] == ' ') used--;
  if (used == 0) {
    std::memset(note, ' ', NOTE);
    std::memcpy(note, name.data(), std::min(name.size(), NOTE));
  } else if (used + 1 + name.size() <= NOTE) {
    std::memcpy(note + used + 1, name.data(), name.size());
  }
}
