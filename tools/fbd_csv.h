// The CSV form of catalog records used by tavorn-fbd: one row a live record, UTF-8 text from
// code page 866, columns in the order of CSV_HEADER; and a reader of RFC 4180 rows that counts
// lines so that a fault can be named by the line it is on.
#pragma once

#include "catalog/record.h"

#include <cstdio>
#include <string>
#include <vector>

extern const char* const CSV_HEADER;

std::string record_to_csv(const FILE_ZAP& rec);
// Fills rec from one row's fields; false with the reason in err.
bool csv_to_record(const std::vector<std::string>& fields, FILE_ZAP* rec, std::string* err);

struct CSV_READER {
  std::FILE* in;
  long line;     // the line the next row starts on, from 1
  long row_line; // the line the row read last started on
};
// 1 with the fields of the next row, 0 at the end of the input, -1 with err on a broken row.
int csv_read_row(CSV_READER* r, std::vector<std::string>* fields, std::string* err);
// The header row's names, each as the reader returns them.
std::vector<std::string> csv_header_fields();
