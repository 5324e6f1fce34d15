// A help file of any bytes shown by the help viewer: every page turned forward and back, as a
// user pages through a damaged or foreign tavorn.hlp, on the in-memory screen.
#include "commands/commands.h"
#include "commands/help_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/memory_console.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (memcon_install(), chdir("/") == 0);
  if (!ready) __builtin_trap();
  installed_help = input_file(data, size);
  memcon_install();
  for (int i = 0; i < 12; i++) memcon_key(0x1C0D); // Enter on "[ Next ]"
  memcon_key(0x4D00);                              // Right: "[ Previous ]"
  for (int i = 0; i < 4; i++) memcon_key(0x1C0D);
  memcon_key(0x011B); // Esc
  for (int i = 0; i < 4; i++) memcon_key(0x011B);
  try {
    key_f1();
  } catch (const memcon_starved&) {
  }
  return 0;
}
