// Find: the Find window, the search of the catalog, the list of what was found, and the way to
// the item chosen. A found item is shown by its full name in the catalog (S:\GAMES\DOOM.EXE, a
// part with a trailing backslash), its box, disk, date and size, in the list's order.
#include "commands/find_command.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_search.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"
#include "platform/console.h"
#include "screen/find_window.h"
#include "screen/list_window.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr long MOST_LISTED = 10000;
constexpr int NAME_WIDTH = 32;
constexpr const char* MARK_PART = "\x11SUB-DIR\x10"; // ◄SUB-DIR►, where a file shows its size

// The mask and the text keep what the user last typed, for the whole run.
char mask[FIND_MASK_LEN + 1] = "*.*         ";
char text[FIND_TEXT_LEN + 1] = "                                                            ";

// A field's characters up to its first blank (or a NUL, which a damaged record may hold and
// which would end the line early).
std::string up_to_blank(const char* f, int width) {
  int n = 0;
  while (n < width && f[n] != ' ' && f[n] != 0) n++;
  return std::string(f, static_cast<size_t>(n));
}

// S:\PATH\NAME.EXT, or S:\PATH\NAME\ for a part; cut at the front to the name's width.
std::string full_name(const FILE_ZAP& r) {
  std::string s = "S:" + up_to_blank(r.path, sizeof r.path) + "\\" + up_to_blank(r.name, 8);
  if (r.ext[0] != ' ') s += "." + up_to_blank(r.ext, 3);
  if (r.attr == ATTR_PART) s += "\\";
  if (s.size() > NAME_WIDTH) s = "..." + s.substr(s.size() - (NAME_WIDTH - 3));
  return s;
}

// A box or disk name as it can be shown: a NUL would end the line early.
std::string shown(const char* f, int width) {
  std::string s(f, static_cast<size_t>(width));
  for (char& c : s)
    if (c == 0) c = ' ';
  return s;
}

// One line of the list, or its heading: the columns line up under each other.
std::string columns(const std::string& name, const std::string& box, const std::string& disk,
                    const char* date, const char* size) {
  char line[128];
  std::snprintf(line, sizeof line, "%-32s %-6s %-5s %-10s %9s", name.c_str(), box.c_str(),
                disk.c_str(), date, size);
  return line;
}

std::string list_title(long found, long listed) {
  char t[64];
  if (found > listed)
    std::snprintf(t, sizeof t, " first %ld of %ld items ", listed, found);
  else
    std::snprintf(t, sizeof t, " %ld item%s found ", found, found == 1 ? "" : "s");
  return t;
}

// The Find window until a search finds something (true, with the hits) or the user leaves it.
bool ask_and_search(std::vector<SEARCH_HIT>* hits, long* found) {
  WINDW ws;
  draw_find(&ws);
  bool searched = false;
  while (!searched && get_find(&ws, mask, text)) {
    SEARCH_QUERY q;
    search_query(&q, mask, text);
    int failed = 0;
    *found = search_sorted(fcfbd, &q, MOST_LISTED, hits, &failed);
    if (failed) warn_search_cut_short();
    searched = *found > 0;
    if (!searched && !failed) warn_nothing_found();
  }
  clear_msg(&ws);
  return searched;
}

// The list of hits; the one chosen, or -1.
int choose_hit(const std::vector<SEARCH_HIT>& hits, long found) {
  std::vector<std::string> lines;
  std::vector<const char*> at;
  lines.reserve(hits.size());
  for (const SEARCH_HIT& h : hits) lines.push_back(find_list_line(h.rec));
  for (const std::string& s : lines) at.push_back(s.c_str());
  std::string heading = find_list_heading();
  std::string title = list_title(found, static_cast<long>(hits.size()));
  return list_window(title.c_str(), heading.c_str(), at.data(), static_cast<int>(at.size()));
}

} // namespace

std::string find_list_line(const FILE_ZAP& r) {
  char date[16], size[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", r.date.x.day, r.date.x.mon,
                r.date.x.yer + 1980);
  if (r.attr == ATTR_PART)
    std::snprintf(size, sizeof size, "%s", MARK_PART);
  else
    std::snprintf(size, sizeof size, "%9ld", static_cast<long>(r.size));
  return columns(full_name(r), shown(r.box, 6), shown(r.disk, 5), date, size);
}

std::string find_list_heading() {
  return columns("Name", "Box", "Disk", "Date", "Size");
}

int alt_F7(int nt) {
  if (!(inf[nt].flagm & PF_SHOWN)) return nt;
  try {
    std::vector<SEARCH_HIT> hits;
    long found = 0;
    if (!ask_and_search(&hits, &found)) return nt;
    int i = choose_hit(hits, found);
    if (i < 0) return nt;
    const FILE_ZAP& r = hits[static_cast<size_t>(i)].rec;
    go_to_item(nt, r.path, r.name, r.ext, r.attr);
  } catch (const std::bad_alloc&) {
    console_fatal_stdout("Unsufficient memory usage\n");
  }
  return nt;
}
