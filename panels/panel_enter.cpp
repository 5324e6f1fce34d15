// Entering a part under the bar and leaving the current one through "..", and going straight to
// an item anywhere in the catalog. Each panel keeps a return stack with one (cap, csp) pair per
// level of its path, so the bar comes back to the part that was left; a 79-character path holds
// at most 39 levels ("\A" each).
#include "base/blank_strings.h"
#include "catalog/archive_path.h"
#include "catalog/catalog_file.h"
#include "diskette/fat_directory.h"
#include "panels/archive_view.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"
#include "screen/palette.h"
#include "screen/video.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int PATH_LEN = sizeof(INFO_STRU::path);
constexpr int MAX_LEVELS = PATH_LEN / 2;
constexpr int FULL_AT = 75; // a path of this many characters takes no further level

struct Place {
  int cap, csp;
};
struct ReturnStack {
  Place at[MAX_LEVELS];
  int depth;
};
ReturnStack stacks[2];

int path_length(const INFO_STRU& p) {
  return blnlen(p.path, PATH_LEN);
}

void push(int nt) {
  ReturnStack& s = stacks[nt];
  if (s.depth < MAX_LEVELS) s.at[s.depth++] = {inf[nt].cap, inf[nt].csp};
}

Place pop(int nt) {
  ReturnStack& s = stacks[nt];
  return s.depth > 0 ? s.at[--s.depth] : Place{0, 0};
}

// The saved place may lie beyond a table that shrank meanwhile: the bar goes to the nearest
// item that is left, on a page that keeps every page after the first one full.
void fit_bar(int nt, Place at) {
  INFO_STRU& p = inf[nt];
  if (p.load == 0) {
    p.cap = p.csp = 0;
    return;
  }
  int w = 3 * p.nr;
  int item = std::min(std::max(at.cap, 0) + std::max(at.csp, 0), p.load - 1);
  int cap = std::min(std::max(at.cap, 0), std::max(p.load - w, 0));
  if (item - cap >= w) cap = item - w + 1;
  p.cap = cap;
  p.csp = item - cap;
}

void drop_items(INFO_STRU& p) {
  p.load = p.sel = p.cap = p.csp = 0;
}

void leave_part(int nt) {
  INFO_STRU& p = inf[nt];
  if (p.drive != 'S') leave_disk_dir(nt); // before the path loses the level
  int n = path_length(p);
  while (n > 0 && p.path[n - 1] != '\\') p.path[--n] = ' ';
  if (n > 0) p.path[--n] = ' ';
  drop_items(p);
  draw_tabl(nt);
  draw_head(nt);
  fill_buff(nt);
  fit_bar(nt, pop(nt));
  fill_tabl(nt);
  info_tabl(nt);
  if (p.load > 0) draw_rabbit(nt, static_cast<unsigned int>(p.csp), ATTR_CYAN);
  activ_tabl(nt);
}

// A level of the path: the part's name; a drive's directory whose name has an extension, and
// an archive, keep it, since the name alone would not find them again. A drive's levels are
// upper case, as DOS shows a path.
int level_name(const INFO_STRU& p, const ITEM_STRU& part, char* level /* 12 */) {
  if (p.drive == 'S' && part.attr != ATTR_PART) return archive_level(part.name, part.ext, level);
  int n = blnlen(part.name, 8);
  std::memcpy(level, part.name, static_cast<size_t>(n));
  int x = p.drive == 'S' ? 0 : blnlen(part.ext, 3);
  if (x > 0) {
    level[n] = '.';
    std::memcpy(level + n + 1, part.ext, static_cast<size_t>(x));
    n += 1 + x;
  }
  if (p.drive != 'S')
    for (int i = 0; i < n; i++)
      level[i] = static_cast<char>(dos_upper(static_cast<unsigned char>(level[i])));
  return n;
}

// The path of the panel with one more level, as a 79-character field; false when it would not
// fit.
bool path_with(const INFO_STRU& p, const ITEM_STRU& it, char* path /* 79 */) {
  char level[12];
  int n = path_length(p), name_len = level_name(p, it, level);
  if (n + 1 + name_len > PATH_LEN) return false;
  std::memset(path, ' ', PATH_LEN);
  std::memcpy(path, p.path, static_cast<size_t>(n));
  path[n] = '\\';
  std::memcpy(path + n + 1, level, static_cast<size_t>(name_len));
  return true;
}

// The walk's level for an item of a DISK table: a directory or a file of the diskette by its
// entry's own name; a directory or a member of an archive by the name it shows under.
void level_entry(int nt, const ITEM_STRU& it, unsigned char* entry /* 11 */) {
  FIND_RESULT f;
  if (!inside_archive(nt) && disk_found_of(nt, it, &f)) {
    std::memcpy(entry, f.entry, 11);
    return;
  }
  char level[12];
  int n = level_name(inf[nt], it, level);
  dos_name_form(level, static_cast<size_t>(n), entry, false);
}

// Whether a file item is an archive to enter: on a drive, a file whose bytes hold one; in the
// catalog, an item whose members were stored under it.
bool is_archive_item(int nt, const ITEM_STRU& it) {
  char path[PATH_LEN];
  if (!path_with(inf[nt], it, path)) return false;
  if (inf[nt].drive != 'S') {
    DIR_WALK walk = disk_dir(nt);
    if (walk.depth >= DIR_LEVELS) return false;
    level_entry(nt, it, walk.level[walk.depth++]);
    ARCHIVE_VIEW v;
    if (archive_view(inf[nt].drive - 'A', walk, path, blnlen(path, PATH_LEN), &v) != 1)
      return false;
    archive_view_hold(nt, std::move(v), path);
    return true;
  }
  PART_SCAN w;
  FILE_ZAP rec;
  part_open(&w, fcfbd, path);
  return part_next(&w, &rec) == 1;
}

// A path that is full, or that the backslash and the name would overflow, takes no new level.
void enter_part(int nt, const ITEM_STRU& part) {
  INFO_STRU& p = inf[nt];
  char level[12];
  int n = path_length(p), name_len = level_name(p, part, level);
  if (n >= FULL_AT || n + 1 + name_len > PATH_LEN) return;
  if (p.drive != 'S') {
    unsigned char entry[11];
    level_entry(nt, part, entry);
    enter_disk_dir(nt, entry);
  }
  push(nt);
  drop_items(p);
  p.path[n] = '\\';
  for (int i = 0; i < name_len; i++) p.path[n + 1 + i] = level[i];
  draw_tabl(nt);
  draw_head(nt);
  fill_buff(nt);
  fill_tabl(nt);
  info_tabl(nt);
  activ_tabl(nt);
}

// The item of the table with this name, extension and kind, or -1.
int item_named(int nt, const char* name, const char* ext, unsigned char attr) {
  for (int i = 0; i < inf[nt].load; i++) {
    const ITEM_STRU& it = tab[nt][i];
    if (it.attr == attr && std::memcmp(it.name, name, 8) == 0 && std::memcmp(it.ext, ext, 3) == 0)
      return i;
  }
  return -1;
}

// The archive item whose members' level is level (len characters), or -1.
int archive_named(int nt, const char* level, int len) {
  for (int i = 0; i < inf[nt].load; i++) {
    const ITEM_STRU& it = tab[nt][i];
    if (it.attr != ATTR_PART && archive_level_is(level, len, it.name, it.ext)) return i;
  }
  return -1;
}

// The bar on item i, at the top of the page unless the page would then run past the last item.
void bar_on(int nt, int i) {
  if (i < 0) i = 0;
  fit_bar(nt, i < 3 * inf[nt].nr ? Place{0, i} : Place{i, 0});
}

// From the root down, each level of `where` is filled and the bar put on the part that leads on,
// as if the user had entered them one by one: the return stack then holds the real place of
// each. The panel's path grows with each level, up to all of `where`.
void walk_down(int nt, const char* where, int len) {
  char level[8], blank_ext[3] = {' ', ' ', ' '};
  for (int at = 0; at < len;) {
    int end = at + 1;
    while (end < len && where[end] != '\\') end++;
    std::memset(level, ' ', sizeof level);
    std::memcpy(level, where + at + 1, static_cast<size_t>(std::min(end - at - 1, 8)));
    fill_buff(nt);
    int i = item_named(nt, level, blank_ext, ATTR_PART);
    if (i < 0) i = archive_named(nt, where + at + 1, end - at - 1);
    bar_on(nt, i);
    push(nt);
    std::memcpy(inf[nt].path + at, where + at, static_cast<size_t>(end - at));
    at = end;
  }
}

} // namespace

// The panel keeps its flags (shown, active) and its place on the screen; a path that does not
// start with a backslash has no levels to walk and is taken as it stands.
void go_to_item(int nt, const char* where, const char* name, const char* ext, unsigned char attr) {
  INFO_STRU& p = inf[nt];
  unsigned char flags = p.flagm;
  p.drive = 'S';
  p.nr = rows - 10;
  reset_panel(nt);
  p.flagm = flags;
  int len = blnlen(where, PATH_LEN);
  if (len > 0 && where[0] == '\\')
    walk_down(nt, where, len);
  else
    std::memcpy(p.path, where, static_cast<size_t>(len));
  fill_buff(nt);
  bar_on(nt, item_named(nt, name, ext, attr));
  if (!(p.flagm & PF_SHOWN)) return;
  show_tabl(nt);
  activ_tabl(nt);
}

void clear_return_stack(int nt) {
  stacks[nt].depth = 0;
}

// Enter on a file enters it when it is an archive; either way the panel's selection is dropped with
// the refill.
void enter(int nt) {
  INFO_STRU& p = inf[nt];
  if (p.load == 0 || !(p.flagm & PF_SHOWN)) return;
  ITEM_STRU part = tab[nt][p.cap + p.csp];
  if (part.attr != ATTR_PART) {
    if (is_archive_item(nt, part)) enter_part(nt, part);
    return;
  }
  if (part.name[0] == '.')
    leave_part(nt);
  else
    enter_part(nt, part);
}
