// The one table of commands: a key runs at most one command, and every key-bar label fills its
// six cells, so the key bar stays on its eight-column grid whatever the panel's kind.
#include "commands/command_table.h"
#include "test_support.h"

#include <cstring>
#include <set>

namespace {

TEST(CommandTable, NoKeyRunsTwoCommands) {
  std::set<int> seen;
  for (int i = 0; i < command_count; i++)
    for (int k : {command_table[i].key, command_table[i].key2}) {
      if (k == 0) continue;
      EXPECT_TRUE(seen.insert(k).second) << "key code " << k << " has two rows";
      EXPECT_EQ(command_for_key(k), &command_table[i]);
    }
  EXPECT_EQ(command_for_key(0), nullptr);
  EXPECT_EQ(command_for_key(1), nullptr);
}

TEST(CommandTable, KeyBarLabelsAreSixCellsAndEachSlotHasOneRow) {
  std::set<int> slots;
  for (int i = 0; i < command_count; i++) {
    const COMMAND& c = command_table[i];
    if (!c.bar) continue;
    EXPECT_TRUE(slots.insert(c.bar).second) << "slot " << c.bar;
    for (const char* label : c.label) ASSERT_TRUE(label && std::strlen(label) == 6) << c.bar;
  }
}

} // namespace
