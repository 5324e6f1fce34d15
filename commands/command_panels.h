// What the catalog commands share about the panels: the refill after a change, the kind and
// visibility of a panel, and the catalog record made from one of its items.
#pragma once

#include "catalog/item_record.h"
#include "catalog/record.h"
#include "panels/panel_model.h"
#include "screen/windows.h"

bool is_base(int nt);  // the panel lists the catalog
bool is_shown(int nt); // the panel is drawn
// The item under the bar.
ITEM_STRU& current_item(int nt);
// Refills panel nt from its source. No item is selected afterwards, so sel is 0, and the bar
// stays on the item it was on as far as the new table allows, on a page that stays full.
void refill(int nt);
// After a change to the catalog: panel nt refilled and drawn, and the other panel as well when
// it is a BASE table (it may show the same part; hidden, it is current when shown again); nt
// stays active.
void refresh_panels(int nt);
// After a change to the part panel nt shows: the other panel refilled when it is a BASE table
// of the same part, or of any part when `reached` (the change wrote into its part too); drawn
// when it is shown, so that no panel keeps items whose records have changed. Its selected items
// that are still there stay selected.
void refill_other(int nt, bool reached);
// What one selected item came to, as `each_selected` takes it.
enum { ITEM_DONE = 1, ITEM_DECLINED = 0, ITEM_FAILED = -1, ITEM_PASSED = -2 };
// Runs `one` on each selected item of panel nt in turn. An item done or declined is deselected
// (sel lowered) and the window `one` left open is closed, after the catalog was flushed if it
// was the last; one passed over stays selected; a failure stops the run there, that item and
// those after it still selected. 1 when any item was dealt with, 0 when none, -1 on a failure.
int each_selected(WINDW* ws, int nt, int (*one)(WINDW* ws, int nt, ITEM_STRU& it));
