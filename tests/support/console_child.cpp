// A small program on the terminal backend for the end-to-end tests of what no tavorn screen
// reaches on demand: `console_child pause MS` takes the terminal, shows "pausing", pauses MS
// milliseconds and gives the terminal back.
#include "platform/console.h"
#include "platform/system.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "pause") != 0) return 2;
  int earlier = bios_get_mode();
  bios_set_mode(3);
  const char* text = "pausing";
  for (int i = 0; text[i]; i++) vid_mem[2 * i] = static_cast<unsigned char>(text[i]);
  pause_ms(std::atoi(argv[2]));
  bios_set_mode(earlier);
  return 0;
}
