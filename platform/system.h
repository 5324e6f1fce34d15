// The PC's pauses and speaker, as the program sees them (the clock is base/clock.h).
#pragma once

#include "base/clock.h"

// A pause; the screen is presented first.
void pause_ms(int ms);
// A tone on the speaker: the terminal's bell.
void tone(int hz, int ms);
