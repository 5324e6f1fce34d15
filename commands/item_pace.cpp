// The pace of a command's item pauses: a second in all shared among its items, never more than
// each pause's own length. Whole milliseconds, rounded down, keep the sum within the second.
#include "commands/item_pace.h"
#include "platform/console.h"
#include "platform/system.h"

#include <algorithm>

namespace {

constexpr int COMMAND_PAUSES_MS = 1000;
int paced_items = 1;

} // namespace

void pace_items(int items) {
  paced_items = std::max(items, 1);
}

void item_pause(int ms) {
  pause_ms(std::min(ms, COMMAND_PAUSES_MS / paced_items));
  bios_key_drop_typed();
}
