// F4, Edit: the box, disk and note of the item under the bar, rewritten with the date and time
// of the edit. Parts and ".." are not edited; the panel is refreshed all the same.
#include "catalog/catalog_file.h"
#include "commands/catalog_write.h"
#include "commands/command_panels.h"
#include "commands/commands.h"
#include "commands/item_entry.h"
#include "panels/panel_draw.h"
#include "screen/warnings.h"

void key_f4(int nt) {
  if (inf[nt].load == 0) return;
  if (!is_base(nt)) {
    message(3);
    return;
  }
  const ITEM_STRU& it = current_item(nt);
  if (it.attr != ATTR_PART) {
    if (refuse_read_only()) return;
    record_from_item(&outbuff, it, inf[nt].drive, inf[nt].path);
    outbuff.ndsk = it.ndsk;
    if (mkfile(fcfbd, &inbuff, &outbuff, lbuff, MK_EDIT) == 1) flush_catalog(fcfbd);
  }
  refill(nt);
  refill_other(nt, false);
  show_tabl(nt);
  activ_tabl(nt);
}
