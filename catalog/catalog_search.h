// Searching the whole catalog: the live records whose name fits a mask (the rules of + and -)
// and whose box, disk or note holds a text, matched without regard to case in code page 866.
// Back-links ("..") and the program's own reserved records are never found. One scan serves the
// Find window and the catalog tool:
//   SEARCH s; search_open(&s, fcfbd, &q); while (search_next(&s, &rec)) ...; search_close(&s);
#pragma once

#include "catalog/catalog_file.h"
#include "catalog/record.h"

#include <vector>

constexpr int SEARCH_TEXT_MAX = 60; // the note's width: no longer text can be found

struct SEARCH_QUERY {
  char name[8], ext[3];                // the mask, split as namesplit splits it
  unsigned char text[SEARCH_TEXT_MAX]; // the text, folded to capitals; text_len characters
  unsigned char alt[SEARCH_TEXT_MAX];  // each character's other case (itself when it has none)
  int text_len;                        // 0: any box, disk and note
};

// A query from a mask (a blank-padded or NUL-ended text of up to 12 characters; a blank mask is
// *.*) and a text (NUL-ended; its trailing blanks do not count, and it is cut at 60).
void search_query(SEARCH_QUERY* q, const char* mask, const char* text);
// 1 when the record is live, not a back-link, and fits the query.
int search_fits(const SEARCH_QUERY* q, const FILE_ZAP* rec);

struct SEARCH {
  CAT_SCAN scan; // scan.failed: a read error ended the search
  const SEARCH_QUERY* q;
};
void search_open(SEARCH* s, int fcn, const SEARCH_QUERY* q);
// The next record that fits, in slot order; 0 at the end.
int search_next(SEARCH* s, FILE_ZAP* rec);
void search_close(SEARCH* s);
// The slot of the record search_next delivered last.
inline long search_slot(const SEARCH* s) {
  return s->scan.next_slot - 1;
}

struct SEARCH_HIT {
  FILE_ZAP rec;
  long slot;
};
// The whole search for a list: every fitting record is counted, and the first `most` of them in
// the list's order (path, with a part's contents right after the part, then name and extension)
// are kept in *hits, sorted. Returns how many fit; *failed is set when a read error ended it.
long search_sorted(int fcn, const SEARCH_QUERY* q, long most, std::vector<SEARCH_HIT>* hits,
                   int* failed);
