// The common row of a load made into its record in one pass over bit masks of the row's bytes:
// where its commas, quotes and line end lie, and which bytes are blanks, backslashes, control
// codes or beyond ASCII. A row it is not sure of is left to the full way (the row reader,
// csv_to_record and record_fault), which takes every row and names every fault.
#pragma once

#include "catalog/record.h"

#include <cstddef>

// Bytes that must be readable from a row's first byte on, whatever the row's length: a reader
// keeps them past the end of what it read.
constexpr size_t QUICK_ROW_ROOM = 256;

// The row at p, whose bytes up to `end` were read, made into rec when it is of the common form
// and sound, as csv_to_record would make it and record_fault would pass it: returns the row's
// length with its line end, or 0 for a row to take the full way (rec then holds anything).
// The common form: at most 128 bytes and a line end before `end`; 11 fields, any of them quoted
// whole without a quote inside; texts of ASCII and two-byte UTF-8 characters; the kind as
// a word or two hex digits; the date and time as dump writes them; numbers of digits.
size_t quick_row(const char* p, const char* end, FILE_ZAP* rec);
