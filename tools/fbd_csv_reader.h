// A reader of RFC 4180 rows from a file descriptor, in large blocks, that counts lines so that
// a fault can be named by the line it is on. A UTF-8 byte order mark before the first row is
// skipped; rows may end in CR LF. A read error is an error, never the end of the input. Both
// buffers keep CSV_READ_ROOM bytes after their end, which a field's copy (CSV_FIELD_ROOM) and a
// look at the next row from its first byte (QUICK_ROW_ROOM) may read.
#pragma once

#include "tools/fbd_csv.h"

#include <string>

constexpr size_t CSV_READ_ROOM = 256;
static_assert(CSV_READ_ROOM >= CSV_FIELD_ROOM);

struct CSV_READER {
  int fd;
  char* buf;
  size_t cap, at, end; // the buffer, the next row's first byte, the end of what was read
  bool eof, started;   // the input has ended; the byte order mark was looked for
  long line;           // the line the next row starts on, from 1
  long row_line;       // the line the row read last started on
  int nfields;         // fields of that row, of which the first CSV_FIELDS are in fields
  CSV_FIELD fields[CSV_FIELDS];
  bool blank;      // that row was an empty line
  char* undoubled; // fields of the row that held doubled quotes, with their quotes undoubled
  size_t undoubled_n, undoubled_cap;
};

void csv_open(CSV_READER* r, int fd);
void csv_close(CSV_READER* r);
// 1 with the next row in r->fields, 0 at the end of the input, -1 with err on a broken row or
// a read error (r->row_line then names the line). The fields last until the next call.
int csv_read_row(CSV_READER* r, std::string* err);
// The caller took the row of n bytes (a line end included) that begins at r->at, a row of
// CSV_FIELDS fields on one line.
void csv_took_row(CSV_READER* r, size_t n);
