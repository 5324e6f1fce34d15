// Pauses that present the screen first, and the tone, which a terminal can only give as its
// bell.
#include "platform/system.h"
#include "platform/console_backend.h"

void pause_ms(int ms) {
  console_pause(ms);
}

void tone(int, int ms) {
  console_tone();
  console_pause(ms);
}
