// The CSV form of catalog records used by tavorn-fbd: one row a live record, UTF-8 text from
// code page 866, columns in the order of CSV_HEADER. Text fields are written without their
// trailing blanks and quoted only where a comma, a quote or a leading blank needs it.
#pragma once

#include "catalog/record.h"

#include <cstddef>
#include <string>

extern const char* const CSV_HEADER;
constexpr int CSV_FIELDS = 11;
// Room for the longest row record_to_csv writes: 161 characters of text, each of 3 UTF-8 bytes
// at most, their quotes, the numbers and the commas.
constexpr size_t CSV_ROW_MAX = 1024;

// Writes the row of rec, newline included, at out; returns its length.
size_t record_to_csv(const FILE_ZAP& rec, char* out);

// One field of a row as the reader found it, quotes taken off. At least CSV_FIELD_ROOM bytes
// may be read at p, whatever n is, so that a field is copied without a loop on its length.
constexpr size_t CSV_FIELD_ROOM = 80;
struct CSV_FIELD {
  const char* p;
  size_t n;
};
// Fills rec from a row's CSV_FIELDS fields; false with the reason in err. *sound says true only
// where record_fault is sure to find nothing in rec (false says nothing either way), so that
// the common row is checked while it is copied.
bool csv_to_record(const CSV_FIELD* fields, FILE_ZAP* rec, std::string* err, bool* sound);
// Whether the fields are the header row's names.
bool csv_is_header(const CSV_FIELD* fields, int n);
// A UTF-8 text as the code page 866 field f of `width` characters, blank-padded, character by
// character (reading no further than s.n); false with the reason in err, named by `what`, when
// it is not UTF-8, has a character code page 866 lacks, or is too long.
bool text_in_slow(const CSV_FIELD& s, char* f, int width, const char* what, std::string* err);
