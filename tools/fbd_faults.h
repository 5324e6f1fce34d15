// What a catalog record can hold, for load (which refuses the rest) and check (which reports it
// in a catalog): names the catalog reads back as they were written, texts without control
// characters, and one live record for each path, name and extension.
#pragma once

#include "catalog/record.h"

#include <cstdint>
#include <string>

// "" for a sound record; else its first fault, naming the field, as in `name "MY FILE" has a
// blank inside`. A blank ends a name in the catalog, so a name or path with a blank inside or
// in front reads back as something else; a name may not be empty or hold a backslash; only a
// part's back-link is named ".."; no text may hold a control character; the path is the root's
// or \A\B; the date and time are ones a calendar and a clock have (a date word of 0 is none).
std::string record_fault(const FILE_ZAP& rec);
// A path (79) that is blank (the root's) or \A\B: no empty level, none that begins with a dot,
// no backslash at its end. It reads the byte after the field too: give it a record's path.
bool path_sound(const char* path);
// Whether record_fault finds nothing, without saying what: the test nearly every record passes.
bool record_sound(const FILE_ZAP& rec);
// The same a word at a time, where the processor has no AVX2.
bool record_sound_words(const FILE_ZAP& rec);

// Path, name and extension as the catalog compares them (up to their first blank), written as
// \PART\NAME.EXT in UTF-8 for messages.
std::string key_text(const FILE_ZAP& rec);
uint64_t key_hash64(const FILE_ZAP& rec);
// The same for a record whose texts end in blanks only (as every record record_fault passes).
uint64_t sound_key_hash(const FILE_ZAP& rec);
bool same_key(const FILE_ZAP& a, const FILE_ZAP& b);

// The first record of each key, by slot; same(slot) says whether that slot's record has the
// key asked about, so that equal hashes are told apart by the records themselves.
struct KEY_TABLE {
  uint64_t* cells = nullptr; // hash's upper half << 32 | slot + 1; 0 where none
  size_t size = 0, used = 0;
};
void key_free(KEY_TABLE* t);
void key_grow(KEY_TABLE* t);
// The slot of the first record with the key, or -1 after adding slot as its first.
template <class SAME> long key_first(KEY_TABLE* t, uint64_t hash, uint32_t slot, SAME same) {
  if (t->used * 10 >= t->size * 7) key_grow(t);
  uint64_t tag = hash >> 32;
  size_t i = static_cast<size_t>(tag * t->size >> 32);
  for (;; i = i + 1 == t->size ? 0 : i + 1) {
    uint64_t c = t->cells[i];
    if (c == 0) break;
    if (c >> 32 == tag && same(static_cast<uint32_t>(c) - 1)) return static_cast<uint32_t>(c) - 1;
  }
  t->cells[i] = tag << 32 | (static_cast<uint64_t>(slot) + 1);
  t->used++;
  return -1;
}
