// The PC's clock, pauses and speaker, as the program sees them.
// Times are local; the clock can be set by tests so that dates stamped on records and the
// timing of double clicks are reproducible.
#pragma once

struct DOS_DATE_TIME {
  int year, month, day;              // 1980.., 1..12, 1..31
  int hour, minute, second, hundred; // 0..23, 0..59, 0..59, 0..99
};

void dos_date_time(DOS_DATE_TIME* now);
// Hundredths of a second since the start of the current hour, 0 to 359999.
long clock_hundredths();
// A pause; the screen is presented first.
void pause_ms(int ms);
// A tone on the speaker: the terminal's bell.
void tone(int hz, int ms);
