// The Boxes window's three levels: boxes, a box's diskettes, a diskette's files. The figures are
// taken in one pass when the window opens (and again after a rename) and shown from memory;
// Esc goes back one level, Enter on a file takes the active panel to it as Find does.
#include "commands/boxes_command.h"
#include "catalog/box_rename.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity.h"
#include "commands/command_panels.h"
#include "commands/find_command.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"
#include "platform/console.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/list_window.h"
#include "screen/palette.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

const int BOX_KEYS[] = {KC_F1 + 5, KC_F1 + 2, 0}; // F6 rename, F3 duplicates
const int FILE_KEYS[] = {0};

struct BOXES {
  CATALOG_FIGURES f;
  bool read_whole = true;
};

void take_figures(BOXES* b) {
  b->read_whole = catalog_figures(fcfbd, &b->f) != 0;
}

void say_ok(const char* text) {
  WINDW ws = msg_window(5, 1, ATTR_RED);
  draw_msg(&ws, "%s%12c\n", text, ' ');
  const char* ok[] = {" Ok ", ""};
  get_chc(&ws, ok, ATTR_WHITE);
  clear_msg(&ws);
}

// Runs a list of text lines; the entry chosen (and the key in *key), or -1.
int run_lines(const std::string& title, const std::string& heading,
              const std::vector<std::string>& lines, int start, const int* keys, int* key) {
  std::vector<const char*> at;
  for (const std::string& s : lines) at.push_back(s.c_str());
  return list_window_keys(title.c_str(), heading.c_str(), at.data(), static_cast<int>(at.size()),
                          start, keys, key);
}

// The files of a diskette, in the order of Find's list; true when the panel went to one.
bool files_level(int nt, const DISK_FIGURES& d) {
  std::vector<FILE_ZAP> files;
  CAT_SCAN s;
  scan_open(&s, fcfbd);
  FILE_ZAP r;
  while (scan_next(&s, &r))
    if (r.deleted != '*' && r.attr != ATTR_PART && std::memcmp(r.box, d.box, 6) == 0 &&
        std::memcmp(r.disk, d.disk, 5) == 0 && !(reserved_path(r.path) && program_record(r)))
      files.push_back(r);
  scan_close(&s);
  if (files.empty()) return false;
  std::sort(files.begin(), files.end(), [](const FILE_ZAP& a, const FILE_ZAP& b) {
    if (int c = std::memcmp(a.path, b.path, sizeof a.path)) return c < 0;
    return std::memcmp(a.name, b.name, 11) < 0; // name and extension lie one after the other
  });
  std::vector<std::string> lines;
  for (const FILE_ZAP& f : files) lines.push_back(find_list_line(f));
  std::string title = " " + box_shown(d.box) + " " + std::string(d.disk, 5) + ": " +
                      std::to_string(files.size()) + (files.size() == 1 ? " file " : " files ");
  int key;
  int i = run_lines(title, find_list_heading(), lines, 0, FILE_KEYS, &key);
  if (i < 0) return false;
  const FILE_ZAP& f = files[static_cast<size_t>(i)];
  go_to_item(nt, f.path, f.name, f.ext, f.attr);
  return true;
}

size_t index_of_box(const CATALOG_FIGURES& f, const char* box) {
  for (size_t i = 0; i < f.boxes.size(); i++)
    if (std::memcmp(f.boxes[i].box, box, 6) == 0) return i;
  return 0;
}

// After a rename the figures are taken again and the panels show the new names.
void renamed(int nt, BOXES* b) {
  take_figures(b);
  refresh_panels(nt);
}

// The diskettes of box number bi; true when the panel went to a file.
bool disks_level(int nt, BOXES* b, size_t bi) {
  int cur = 0;
  char box[6];
  std::memcpy(box, b->f.boxes[bi].box, 6);
  for (;;) {
    size_t first, end;
    box_disks(b->f, box, &first, &end);
    if (first == end) return false; // the box was renamed away
    std::vector<std::string> lines;
    for (size_t i = first; i < end; i++) lines.push_back(disk_line(b->f.disks[i]));
    int key;
    int i = run_lines(disks_title(b->f.boxes[index_of_box(b->f, box)]), disk_heading(), lines, cur,
                      BOX_KEYS, &key);
    if (i < 0) return false;
    cur = i;
    DISK_FIGURES d = b->f.disks[first + static_cast<size_t>(i)];
    if (key == KC_ENTER && files_level(nt, d)) return true;
    if (key == KC_F1 + 5 && rename_dialog(d.box, d.disk)) renamed(nt, b);
    if (key == KC_F1 + 2 && duplicates_list(nt)) return true;
  }
}

bool boxes_level(int nt, BOXES* b) {
  int cur = 0;
  for (;;) {
    if (b->f.boxes.empty()) {
      say_ok(" Boxes \nThe catalog holds no files\n");
      return false;
    }
    std::vector<std::string> lines;
    for (const BOX_FIGURES& x : b->f.boxes) lines.push_back(box_line(x));
    int key;
    int i = run_lines(boxes_title(b->f), box_heading(), lines, cur, BOX_KEYS, &key);
    if (i < 0) return false;
    cur = i;
    char box[6];
    std::memcpy(box, b->f.boxes[static_cast<size_t>(i)].box, 6);
    if (key == KC_ENTER && disks_level(nt, b, static_cast<size_t>(i))) return true;
    if (key == KC_F1 + 5 && rename_dialog(box, nullptr)) renamed(nt, b);
    if (key == KC_F1 + 2 && duplicates_list(nt)) return true;
    cur = std::min(cur, static_cast<int>(b->f.boxes.size()) - 1);
  }
}

} // namespace

int ctrl_B(int nt) {
  if (!(inf[nt].flagm & PF_SHOWN)) return nt;
  try {
    BOXES b;
    take_figures(&b);
    if (!b.read_whole)
      say_ok(" Warning \nBASE.FBD could not be read to its end:\nthe figures are of what was "
             "read.\n");
    boxes_level(nt, &b);
  } catch (const std::bad_alloc&) {
    console_fatal_stdout("Unsufficient memory usage\n");
  }
  return nt;
}
