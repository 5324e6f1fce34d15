// F6 in the Boxes window: the new name of a box or a diskette, the question that names how many
// records change, and the rename under a window while it runs. A box or disk name is kept as a
// label keeps it: upper case, blank-padded.
#include "catalog/box_rename.h"
#include "catalog/catalog_file.h"
#include "catalog/part_name.h"
#include "commands/boxes_command.h"
#include "commands/catalog_write.h"
#include "screen/choices.h"
#include "screen/palette.h"
#include "screen/windows.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string text_of(const char* f, int width) {
  std::string s(f, static_cast<size_t>(width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The new name typed in, blank-padded to width in *out; false when cancelled.
bool ask_name(const std::string& what, const char* old, int width, char* out) {
  char field[8];
  std::memcpy(field, old, static_cast<size_t>(width));
  field[width] = 0;
  WINDW ws = msg_window(5, 0, ATTR_WHITE);
  draw_msg(&ws, " Rename \nRename %s to\n%s\n%30c\n%30c\n", what.c_str(), field, ' ', ' ');
  const char* buttons[] = {" Rename ", " Cancel ", ""};
  int chc = get_str_chc(&ws, buttons, field, ATTR_CYAN);
  clear_msg(&ws);
  if (chc != 0 && chc != 2) return false;
  struprr(field);
  std::memcpy(out, field, static_cast<size_t>(width));
  return true;
}

bool confirm(const std::string& what, const std::string& to, long count) {
  WINDW ws = msg_window(5, 1, ATTR_WHITE);
  draw_msg(&ws, " Rename \nRename %s to %s:\n%ld %s\n%20c\n", what.c_str(), to.c_str(), count,
           count == 1 ? "record changes" : "records change", ' ');
  const char* buttons[] = {" Rename ", " Cancel ", ""};
  int chc = get_chc(&ws, buttons, ATTR_WHITE);
  clear_msg(&ws);
  return chc == 0;
}

} // namespace

int rename_dialog(const char* box, const char* disk) {
  if (refuse_read_only()) return 0;
  RENAME r{};
  std::memcpy(r.box, box, 6);
  std::memcpy(r.new_box, box, 6);
  r.whole_box = disk == nullptr;
  std::memcpy(r.disk, disk ? disk : "     ", 5);
  std::memcpy(r.new_disk, r.disk, 5);
  std::string what = disk ? "the diskette " + box_shown(box) + " " + text_of(disk, 5)
                          : "the box " + box_shown(box);
  bool typed = disk ? ask_name(what, disk, 5, r.new_disk) : ask_name(what, box, 6, r.new_box);
  if (!typed) return 0;
  long count = rename_count(fcfbd, r);
  if (count == 0) return 0;
  std::string to = disk ? text_of(r.new_disk, 5) : box_shown(r.new_box);
  if (!confirm(what, to, count)) return 0;
  WINDW ws = msg_window(5, 1, ATTR_WHITE);
  draw_msg(&ws, " Rename \nRenaming %s\n%20c\n", what.c_str(), ' ');
  long changed = 0;
  errno = 0;
  int ok = rename_run(fcfbd, r, &changed);
  clear_msg(&ws);
  store_written(ok);
  return changed > 0;
}
