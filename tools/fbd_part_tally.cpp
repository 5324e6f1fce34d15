// The tally of parts and places, on 80-byte keys (the path field and a blank) held as five
// 16-byte chunks: hashed and compared in registers, straight from the record, in a table that
// doubles when it is half full. A part whose full path would not fit in a path field can hold no
// record and is not kept.
#include "tools/fbd_part_tally.h"
#include "base/blank_strings.h"
#include "base/cp866.h"

#include <cstring>
#include <emmintrin.h>

namespace {

struct KEY {
  __m128i c[5];
};

// The path field of a record as a key: its 79 bytes and a blank for the byte after them (the
// record's name, which the last chunk reads).
KEY key_of(const char* path) {
  KEY k;
  for (int i = 0; i < 5; i++)
    k.c[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(path + 16 * i));
  const __m128i last = _mm_set_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  k.c[4] = _mm_or_si128(_mm_andnot_si128(last, k.c[4]), _mm_and_si128(last, _mm_set1_epi8(' ')));
  return k;
}

uint64_t key_hash(const KEY& k) {
  __m128i x = k.c[0];
  for (int i = 1; i < 5; i++) x = _mm_xor_si128(_mm_add_epi64(x, x), k.c[i]);
  uint64_t a = static_cast<uint64_t>(_mm_cvtsi128_si64(x));
  uint64_t b = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x)));
  uint64_t h = a * 0x9E3779B97F4A7C15ull + b; // the finalizer of MurmurHash3, every bit mixed
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 33);
}

bool same_key(const char* stored, const KEY& k) {
  __m128i d = _mm_setzero_si128();
  for (int i = 0; i < 5; i++)
    d = _mm_or_si128(
        d,
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + 16 * i)), k.c[i]));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_setzero_si128())) == 0xFFFF;
}

KEY stored_key(const char* stored) {
  KEY k;
  for (int i = 0; i < 5; i++)
    k.c[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + 16 * i));
  return k;
}

void put(PART_TALLY* t, size_t n) {
  size_t mask = t->cells.size() - 1, i = key_hash(stored_key(t->places[n].path)) & mask;
  while (t->cells[i] >= 0) i = (i + 1) & mask;
  t->cells[i] = static_cast<int32_t>(n);
}

// The place of the key, made when new.
int32_t place_of(PART_TALLY* t, const KEY& k) {
  if (t->places.size() * 2 >= t->cells.size()) {
    t->cells.assign(t->cells.empty() ? 1024 : t->cells.size() * 2, -1);
    for (size_t n = 0; n < t->places.size(); n++) put(t, n);
  }
  size_t mask = t->cells.size() - 1, i = key_hash(k) & mask;
  for (; t->cells[i] >= 0; i = (i + 1) & mask)
    if (same_key(t->places[static_cast<size_t>(t->cells[i])].path, k)) return t->cells[i];
  t->cells[i] = static_cast<int32_t>(t->places.size());
  t->places.emplace_back();
  for (int c = 0; c < 5; c++)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t->places.back().path + 16 * c), k.c[c]);
  return t->cells[i];
}

// A part's full path as the path field of what lies in it; false when it would not fit.
bool part_key(const FILE_ZAP& rec, KEY* k) {
  int len = blnlen(rec.path, 79), name_len = blnlen(rec.name, 8);
  if (name_len == 0 || rec.name[0] == '.' || len + 1 + name_len > 79) return false;
  char field[80];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, rec.path, static_cast<size_t>(len));
  field[len] = '\\';
  std::memcpy(field + len + 1, rec.name, static_cast<size_t>(name_len));
  *k = stored_key(field);
  return true;
}

} // namespace

void tally_record(PART_TALLY* t, const FILE_ZAP& rec, long slot) {
  KEY k;
  if (rec.attr == ATTR_PART && part_key(rec, &k)) {
    t->places[static_cast<size_t>(place_of(t, k))].part = true;
  }
  if (rec.path[0] == ' ') return; // the root always exists
  k = key_of(rec.path);
  if (t->last < 0 || !same_key(t->places[static_cast<size_t>(t->last)].path, k))
    t->last = place_of(t, k);
  PART_TALLY::PLACE& p = t->places[static_cast<size_t>(t->last)];
  if (p.first_slot < 0) p.first_slot = slot;
  p.records++;
}

bool tally_orphans(const PART_TALLY& t, std::string* path, PART_TALLY::PLACE* place) {
  bool found = false;
  for (const PART_TALLY::PLACE& p : t.places)
    if (p.records > 0 && !p.part && (!found || p.first_slot < place->first_slot))
      *place = p, found = true;
  if (found)
    *path =
        cp866_text_to_utf8(std::string(place->path, static_cast<size_t>(blnlen(place->path, 79))));
  return found;
}
