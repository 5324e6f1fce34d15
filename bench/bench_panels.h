// The two panels as start-up sets them up, on the in-memory console: a 25-line screen, item
// tables of 576 entries and the panels' save areas, held for the life of the object.
#pragma once

#include "panels/panel_model.h"
#include "platform/memory_console.h"
#include "screen/video.h"

#include <vector>

struct BenchPanels {
  std::vector<ITEM_STRU> items[2];
  std::vector<unsigned char> saves[2];
  BenchPanels() {
    memcon_install();
    bios_set_mode(3);
    rows = 24;
    maxitems = 576;
    for (int p = 0; p < 2; p++) {
      items[p].assign(576, ITEM_STRU{});
      saves[p].assign(static_cast<size_t>(rows + 1) * 80, 0);
      tab[p] = items[p].data();
      inf[p].saptr = saves[p].data();
    }
  }
};
