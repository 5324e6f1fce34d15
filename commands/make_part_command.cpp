// F7, Make part: a part is two records, the part itself in the current part and its ".." whose
// path is the part's own full path. The name is upper-cased and cut at its first blank and after
// 8 characters; a name that is taken, or that would make a path the catalog cannot hold, is
// refused.
#include "catalog/blank_strings.h"
#include "catalog/catalog_file.h"
#include "catalog/item_store.h"
#include "commands/catalog_write.h"
#include "commands/command_panels.h"
#include "commands/commands.h"
#include "commands/part_name.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/warnings.h"
#include "screen/windows.h"

#include <cstring>

namespace {

constexpr int PATH_LEN = sizeof(FILE_ZAP::path);

void refuse(WINDW* ws, const char* name, const char* reason) {
  ws->attr = 0x4F;
  ws->middle = 1;
  draw_msg(ws, " Make part \nCan't create the part\n%s\n%s%11c\n", name, reason, ' ');
  const char* ok[] = {" Ok ", ""};
  get_chc(ws, ok, 0x70);
  clear_msg(ws);
}

// Why a new part of this name cannot be made here, or nullptr. A name beginning with a dot
// would be taken for a "..", and a backslash would make its path name another part.
const char* unfit(const char* path, const char* name) {
  int len = blnlen(name, 8);
  if (blnlen(path, PATH_LEN) + 1 + len > PATH_LEN)
    return "because its path would be\nlonger than 79 characters\n";
  if (name[0] == '.') return "because a part's name\ncan't begin with a dot\n";
  if (std::memchr(name, '\\', static_cast<size_t>(len)))
    return "because a part's name\ncan't hold a \\\n";
  return nullptr;
}

// The part record, then its "..": when the second cannot be written the first is taken back,
// so that no part is left without its way back.
void store_part(const FILE_ZAP& part) {
  FILE_ZAP scratch;
  outbuff = part;
  if (!store_insert(fcfbd, &scratch, &outbuff, lbuff)) return;
  blncat(outbuff.path, "\\ ", 1);
  blncat(outbuff.path, part.name, 8);
  std::memcpy(outbuff.name, "..      ", 8);
  if (!store_insert(fcfbd, &scratch, &outbuff, lbuff)) {
    outbuff = part;
    if (find(fcfbd, &scratch, &outbuff, lbuff)) delete_rec(fcfbd, &outbuff, lbuff);
  }
  flush_catalog(fcfbd);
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
  WINDW ws = msg_window(5, 0, 0x70);
  draw_msg(&ws, " Make part \nCreate the part\n%64c\n", ' ');
  int done = getstr(ws.ye - 3, ws.xb + 4, field, 0x30);
  clear_msg(&ws);
  if (!done) return;
  struprr(field);
  if (field[0] == ' ') return;

  std::memcpy(outbuff.path, inf[nt].path, sizeof outbuff.path);
  std::memset(outbuff.name, ' ', sizeof outbuff.name);
  blncpy(outbuff.name, field, 8);
  std::memset(outbuff.ext, ' ', sizeof outbuff.ext);
  char name[9] = {};
  std::memcpy(name, outbuff.name, static_cast<size_t>(blnlen(outbuff.name, 8)));
  if (find(fcfbd, &inbuff, &outbuff, lbuff)) {
    refuse(&ws, name, "");
    return;
  }
  if (const char* why = unfit(inf[nt].path, outbuff.name)) {
    refuse(&ws, name, why);
    return;
  }
  FILE_ZAP part;
  clear_buff(&part, lbuff);
  setdatetime(&part);
  part.attr = ATTR_PART;
  part.drive = 'S';
  std::memcpy(part.path, inf[nt].path, sizeof part.path);
  std::memcpy(part.name, outbuff.name, sizeof part.name);
  store_part(part);
  inf[nt].csp = 0;
  refresh_panels(nt);
}
