// F3, Input: an item typed in by hand, in the case typed, into the part the panel shows; its
// box, disk and note come from the three item dialogs, its size is the program's own mark.
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "commands/catalog_write.h"
#include "commands/command_panels.h"
#include "commands/commands.h"
#include "commands/item_entry.h"
#include "screen/keyboard.h"
#include "screen/palette.h"
#include "screen/warnings.h"
#include "screen/windows.h"

#include <cstring>

namespace {
constexpr int32_t TYPED_IN_SIZE = 28380; // 6EDCh: what an item typed in by hand is given
}

void key_f3(int nt) {
  if (!is_base(nt)) {
    message(3);
    return;
  }
  if (refuse_read_only()) return;
  char field[13] = "            ";
  std::memset(&outbuff, ' ', sizeof outbuff);
  WINDW ws = msg_window(5, 0, ATTR_WHITE);
  draw_msg(&ws, " Input new item \n Name of the item\n%12c\n", ' ');
  int done = getstr(ws.ye - 3, ws.xb + 4, field, ATTR_CYAN);
  clear_msg(&ws);
  if (!done || field[0] == ' ') return;

  namesplit(field, outbuff.name, outbuff.ext);
  if (const char* why = typed_name_unfit(outbuff.name, outbuff.ext)) {
    field[12] = 0;
    if (char* blank = std::strchr(field, ' ')) *blank = 0;
    refuse_item(" Input ", field, why);
    return;
  }
  outbuff.size = TYPED_IN_SIZE;
  outbuff.ndsk = 1;
  outbuff.attr = ATTR_FILE;
  blncpy(outbuff.path, inf[nt].path, sizeof outbuff.path);
  outbuff.drive = static_cast<char>(inf[nt].drive);
  if (mkfile(fcfbd, &inbuff, &outbuff, lbuff, MK_INPUT) == 1) flush_catalog(fcfbd);
  // The panels are refreshed also when the dialogs were left with Esc.
  inf[nt].csp = 0;
  refresh_panels(nt);
}
