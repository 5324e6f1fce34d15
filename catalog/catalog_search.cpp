// The search of the whole catalog: one sequential scan with a test of each record, and the
// sorted list of the first hits that the Find window shows. The text test looks at sixteen
// places at a time for the text's first two characters in either case and folds only where they
// are found, so that a search of a million records stays close to the scan's own speed.
#include "catalog/catalog_search.h"
#include "base/blank_strings.h"
#include "catalog/box_rename.h"
#include "catalog/disk_identity.h"
#include "catalog/letter_case.h"
#include "catalog/name_mask.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Box, disk and note lie side by side at the end of a record, with the two bytes of ndsk between
// disk and note: the text is looked for in that one span, and a place counts only when the
// text lies within one field.
constexpr int SPAN_AT = offsetof(FILE_ZAP, box);
constexpr int SPAN_LEN = static_cast<int>(sizeof(FILE_ZAP)) - SPAN_AT;
constexpr int DISK_AT = offsetof(FILE_ZAP, disk) - SPAN_AT;
constexpr int NDSK_AT = offsetof(FILE_ZAP, ndsk) - SPAN_AT;
constexpr int INFO_AT = offsetof(FILE_ZAP, info) - SPAN_AT;
static_assert(INFO_AT + static_cast<int>(sizeof(FILE_ZAP::info)) == SPAN_LEN);

// The end of the field that place i of the span lies in; 0 within ndsk.
int field_end(int i) {
  return i < DISK_AT ? DISK_AT : i < NDSK_AT ? NDSK_AT : i < INFO_AT ? 0 : SPAN_LEN;
}

bool holds_at(const SEARCH_QUERY* q, const unsigned char* span, int i) {
  if (i + q->text_len > field_end(i)) return false;
  for (int k = 0; k < q->text_len; k++)
    if (cp866_fold[span[i + k]] != q->text[k]) return false;
  return true;
}

// Sixteen places tested at once with the compiler's vector types (SSE2 on x86-64, plain code
// where a target has no vectors): the text's first character in either case, followed by its
// second likewise, marks the few places worth comparing character by character. The windows
// cover every place the text can start at without reading past the record; the last starts one
// later for a one-character text, whose last place is the record's last byte.
typedef unsigned char BYTES16 __attribute__((vector_size(16)));
typedef signed char MARKS16 __attribute__((vector_size(16)));
constexpr int WINDOWS = 5;

BYTES16 load16(const unsigned char* p) {
  BYTES16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool any_marked(MARKS16 m) {
  uint64_t half[2];
  std::memcpy(half, &m, sizeof half);
  return (half[0] | half[1]) != 0;
}

bool span_holds(const SEARCH_QUERY* q, const FILE_ZAP* rec) {
  const auto* span = reinterpret_cast<const unsigned char*>(rec) + SPAN_AT;
  const int at[WINDOWS] = {0, 16, 32, 48, q->text_len > 1 ? SPAN_LEN - 17 : SPAN_LEN - 16};
  MARKS16 marks[WINDOWS], all = {};
  for (int w = 0; w < WINDOWS; w++) {
    BYTES16 v = load16(span + at[w]);
    marks[w] = (v == q->text[0]) | (v == q->alt[0]);
    if (q->text_len > 1) {
      BYTES16 next = load16(span + at[w] + 1);
      marks[w] &= (next == q->text[1]) | (next == q->alt[1]);
    }
    all |= marks[w];
  }
  if (!any_marked(all)) return false;
  for (int w = 0; w < WINDOWS; w++) {
    if (!any_marked(marks[w])) continue;
    for (int k = 0; k < 16; k++)
      if (marks[w][k] && holds_at(q, span, at[w] + k)) return true;
  }
  return false;
}

// A path character's rank in the list's order: the end of the path first, then the backslash
// that starts a deeper level, then every other character in code page order, so that a part's
// contents follow the part (\GAMES, \GAMES\OLD, then \GAMES2).
int path_rank(unsigned char c) {
  return c == ' ' ? 0 : c == '\\' ? 1 : c + 2;
}

int path_order(const char* a, const char* b, int width) {
  for (int i = 0; i < width; i++)
    if (a[i] != b[i])
      return path_rank(static_cast<unsigned char>(a[i])) -
             path_rank(static_cast<unsigned char>(b[i]));
  return 0;
}

bool list_before(const SEARCH_HIT& x, const SEARCH_HIT& y) {
  if (int d = path_order(x.rec.path, y.rec.path, sizeof x.rec.path)) return d < 0;
  if (int d = std::memcmp(x.rec.name, y.rec.name, sizeof x.rec.name)) return d < 0;
  if (int d = std::memcmp(x.rec.ext, y.rec.ext, sizeof x.rec.ext)) return d < 0;
  return x.slot < y.slot;
}

} // namespace

void search_query(SEARCH_QUERY* q, const char* mask, const char* text) {
  char padded[14];
  std::memset(padded, ' ', sizeof padded);
  for (int i = 0; i < 12 && mask[i]; i++) padded[i] = mask[i];
  if (std::all_of(padded, padded + 12, [](char c) { return c == ' '; }))
    std::memcpy(padded, "*.*", 3);
  namesplit(padded, q->name, q->ext);

  int n = 0;
  while (n < SEARCH_TEXT_MAX && text[n]) n++;
  while (n > 0 && text[n - 1] == ' ') n--;
  q->text_len = n;
  for (int i = 0; i < n; i++) {
    q->text[i] = q->alt[i] = cp866_fold[static_cast<unsigned char>(text[i])];
    for (int c = 0; c < 256; c++)
      if (cp866_fold[static_cast<size_t>(c)] == q->text[i] && c != q->text[i])
        q->alt[i] = static_cast<unsigned char>(c);
  }
}

int search_fits(const SEARCH_QUERY* q, const FILE_ZAP* rec) {
  if (rec->deleted == '*' || rec->name[0] == '.') return 0;
  if (reserved_path(rec->path) && program_record(*rec)) return 0;
  if (!mask_fits(rec->name, rec->ext, q->name, q->ext, true)) return 0;
  return q->text_len == 0 || span_holds(q, rec);
}

void search_open(SEARCH* s, int fcn, const SEARCH_QUERY* q) {
  scan_open(&s->scan, fcn);
  s->q = q;
}

int search_next(SEARCH* s, FILE_ZAP* rec) {
  while (scan_next(&s->scan, rec))
    if (search_fits(s->q, rec)) return 1;
  return 0;
}

void search_close(SEARCH* s) {
  scan_close(&s->scan);
}

// The first `most` hits are kept in a heap whose top is the last of them in the list's order,
// so that a later hit costs one comparison unless it belongs among them.
long search_sorted(int fcn, const SEARCH_QUERY* q, long most, std::vector<SEARCH_HIT>* hits,
                   int* failed) {
  hits->clear();
  SEARCH s;
  search_open(&s, fcn, q);
  SEARCH_HIT hit;
  long found = 0;
  while (search_next(&s, &hit.rec)) {
    hit.slot = search_slot(&s);
    found++;
    if (static_cast<long>(hits->size()) < most) {
      hits->push_back(hit);
      std::push_heap(hits->begin(), hits->end(), list_before);
    } else if (most > 0 && list_before(hit, hits->front())) {
      std::pop_heap(hits->begin(), hits->end(), list_before);
      hits->back() = hit;
      std::push_heap(hits->begin(), hits->end(), list_before);
    }
  }
  *failed = s.scan.failed;
  search_close(&s);
  std::sort_heap(hits->begin(), hits->end(), list_before);
  return found;
}
