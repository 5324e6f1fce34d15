// A fixed clock in place of the real one (nullptr: the real one again), for the in-memory
// console; clock_fix_hundredths moves a fixed clock within its hour.
#pragma once

#include "base/clock.h"

void clock_fix(const DOS_DATE_TIME* at);
void clock_fix_hundredths(long hundredths);
