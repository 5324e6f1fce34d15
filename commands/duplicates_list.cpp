// F3 in the Boxes window: the files kept on more than one diskette, a group a heading line
// (name, copies and the bytes they waste) followed by a line for each copy as Find
// lists it (where it lies, on which box and disk). Enter takes the panel to the copy under the bar
// (a group's first copy from its heading).
#include "catalog/catalog_file.h"
#include "catalog/duplicates.h"
#include "commands/boxes_command.h"
#include "commands/find_command.h"
#include "panels/panel_navigation.h"
#include "screen/choices.h"
#include "screen/list_window.h"
#include "screen/palette.h"
#include "screen/windows.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t MOST_LINES = 10000;

std::string group_line(const DUP_GROUP& g) {
  const FILE_ZAP& r = g.copies[0].rec;
  std::string name(r.name, 8);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  std::string ext(r.ext, 3);
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  if (!ext.empty()) name += "." + ext;
  // The copies' lines under it show the size and the date; the heading says the rest whole
  // within the window's 66 columns.
  char t[96];
  std::snprintf(t, sizeof t, "%-12s %zu copies on %d disks, %lld bytes wasted", name.c_str(),
                g.copies.size(), g.disks, g.wasted);
  return t;
}

void say_none() {
  WINDW ws = msg_window(5, 1, ATTR_RED);
  draw_msg(&ws, " Duplicates \nNo file is kept on two diskettes\n%12c\n", ' ');
  const char* ok[] = {" Ok ", ""};
  get_chc(&ws, ok, ATTR_WHITE);
  clear_msg(&ws);
}

} // namespace

int duplicates_list(int nt) {
  std::vector<DUP_GROUP> groups;
  catalog_duplicates(fcfbd, &groups);
  if (groups.empty()) {
    say_none();
    return 0;
  }
  std::vector<std::string> lines;
  std::vector<const FILE_ZAP*> item; // what each line leads to
  long long wasted = 0;
  for (const DUP_GROUP& g : groups) {
    wasted += g.wasted;
    if (lines.size() >= MOST_LINES) continue;
    lines.push_back(group_line(g));
    item.push_back(&g.copies[0].rec);
    for (const DUP_COPY& c : g.copies) {
      lines.push_back(find_list_line(c.rec));
      item.push_back(&c.rec);
    }
  }
  std::vector<const char*> at;
  for (const std::string& s : lines) at.push_back(s.c_str());
  std::string title = " Duplicates: " + std::to_string(groups.size()) +
                      (groups.size() == 1 ? " file, " : " files, ") + std::to_string(wasted) +
                      " bytes wasted ";
  std::string heading = find_list_heading();
  int i = list_window(title.c_str(), heading.c_str(), at.data(), static_cast<int>(at.size()));
  if (i < 0) return 0;
  const FILE_ZAP& r = *item[static_cast<size_t>(i)];
  go_to_item(nt, r.path, r.name, r.ext, r.attr);
  return 1;
}
