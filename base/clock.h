// The PC's clock as the program sees it: local date and time to the hundredth.
// A test can put a clock of its own in its place, so that dates stamped on records and the
// timing of double clicks are reproducible.
#pragma once

struct DOS_DATE_TIME {
  int year, month, day;              // 1980.., 1..12, 1..31
  int hour, minute, second, hundred; // 0..23, 0..59, 0..59, 0..99
};

void dos_date_time(DOS_DATE_TIME* now);
// Hundredths of a second since the start of the current hour, 0 to 359999.
long clock_hundredths();
// Where the time is read: a clock of the tests, or (nullptr) the system's clock again.
void clock_source(void (*read)(DOS_DATE_TIME* now));
