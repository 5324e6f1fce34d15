// F7, Make part: a part is two records, the part itself in the current part and its ".." whose
// path is the part's own full path. The name is upper-cased and cut at its first blank and after
// 8 characters; a name that is taken, or that would make a path the catalog cannot hold, is
// refused.
#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "catalog/part_name.h"
#include "commands/catalog_write.h"
#include "commands/command_panels.h"
#include "commands/commands.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/palette.h"
#include "screen/warnings.h"
#include "screen/windows.h"

#include <cstring>

namespace {

void refuse(WINDW* ws, const char* name, const char* reason) {
  ws->attr = ATTR_RED;
  ws->middle = 1;
  draw_msg(ws, " Make part \nCan't create the part\n%s\n%s%11c\n", name, reason, ' ');
  const char* ok[] = {" Ok ", ""};
  get_chc(ws, ok, ATTR_WHITE);
  clear_msg(ws);
}

} // namespace

void key_f7(int nt) {
  if (!is_base(nt)) {
    message(6);
    return;
  }
  if (refuse_read_only()) return;
  char field[65];
  std::memset(field, ' ', 64);
  field[64] = 0;
  WINDW ws = msg_window(5, 0, ATTR_WHITE);
  draw_msg(&ws, " Make part \nCreate the part\n%64c\n", ' ');
  int done = getstr(ws.ye - 3, ws.xb + 4, field, ATTR_CYAN);
  clear_msg(&ws);
  if (!done) return;
  char part_name[8];
  part_name_from(part_name, field);
  if (part_name[0] == ' ') return;

  std::memcpy(outbuff.path, inf[nt].path, sizeof outbuff.path);
  std::memcpy(outbuff.name, part_name, sizeof outbuff.name);
  std::memset(outbuff.ext, ' ', sizeof outbuff.ext);
  char name[9] = {};
  std::memcpy(name, outbuff.name, static_cast<size_t>(blnlen(outbuff.name, 8)));
  if (const char* why = part_unfit(inf[nt].path, outbuff.name)) {
    refuse(&ws, name, why);
    return;
  }
  if (find(fcfbd, &inbuff, &outbuff, lbuff)) {
    refuse(&ws, name,
           inbuff.attr == ATTR_PART ? "because a part of that\nname is there\n"
                                    : "because an item of that\nname is there\n");
    return;
  }
  FILE_ZAP part;
  part_record(&part, inf[nt].path, outbuff.name);
  store_part(fcfbd, part);
  flush_catalog(fcfbd);
  inf[nt].csp = 0;
  refresh_panels(nt);
}
