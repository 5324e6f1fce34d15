// The search of the whole catalog: one sequential scan with a test of each record, and the
// sorted list of the first hits that the Find window shows. The text test looks for the text's
// first character in either case and folds only where it is found, so that a scan of a million
// records stays close to the scan's own speed.
#include "catalog/catalog_search.h"
#include "catalog/blank_strings.h"
#include "catalog/letter_case.h"
#include "catalog/name_mask.h"

#include <algorithm>
#include <cstring>

namespace {

// The text within one field, in any case; the text never runs from one field into the next.
bool field_holds(const SEARCH_QUERY* q, const char* field, int width) {
  const auto* f = reinterpret_cast<const unsigned char*>(field);
  unsigned char a = q->text[0], b = q->first_alt;
  for (int i = 0, last = width - q->text_len; i <= last; i++) {
    if (f[i] != a && f[i] != b) continue;
    int k = 1;
    while (k < q->text_len && cp866_fold[f[i + k]] == q->text[k]) k++;
    if (k == q->text_len) return true;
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
  for (int i = 0; i < n; i++) q->text[i] = cp866_fold[static_cast<unsigned char>(text[i])];
  q->first_alt = n ? q->text[0] : 0;
  for (int c = 0; n && c < 256; c++)
    if (cp866_fold[static_cast<size_t>(c)] == q->text[0] && c != q->text[0])
      q->first_alt = static_cast<unsigned char>(c);
}

int search_fits(const SEARCH_QUERY* q, const FILE_ZAP* rec) {
  if (rec->deleted == '*' || rec->name[0] == '.') return 0;
  if (!mask_fits(rec->name, rec->ext, q->name, q->ext)) return 0;
  return q->text_len == 0 || field_holds(q, rec->box, sizeof rec->box) ||
         field_holds(q, rec->disk, sizeof rec->disk) || field_holds(q, rec->info, sizeof rec->info);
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
