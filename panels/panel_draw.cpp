// A panel's frame, column boxes, items, cursor bar, path title and (a DISK table's) image in the
// drive, and making it shown, hidden, active or passive. Rows are relative to `rows`; the panel
// covers rows 0 to rows - 2 and columns xb to xb + 39; items sit in three columns of 12 from xb +
// 1, xb + 14 and xb + 27.
#include "panels/panel_draw.h"
#include "base/blank_strings.h"
#include "base/cp866.h"
#include "diskette/drive_images.h"
#include "panels/archive_view.h"
#include "panels/panel_model.h"
#include "screen/palette.h"
#include "screen/video.h"
#include "screen/windows.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Border strings in code page 866, clockwise from the top-left corner.
constexpr const char* LOWER_BOX = "\xC7\xC4\xB6\xBA\xBC\xCD\xC8\xBA";  // ╟─╢║╝═╚║
constexpr const char* MIDDLE_BOX = "\xC7\xC4\xB6\xBA\xB6\xC4\xC7\xBA"; // ╟─╢║╢─╟║
constexpr const char* COLUMN_1 = "\xC9\xCD\xD1\xB3\xC1\xC4\xC7\xBA";   // ╔═╤│┴─╟║
constexpr const char* COLUMN_2 = "\xD1\xCD\xD1\xB3\xC1\xC4\xC1\xB3";   // ╤═╤│┴─┴│
constexpr const char* COLUMN_3 = "\xD1\xCD\xBB\xBA\xB6\xC4\xC1\xB3";   // ╤═╗║╢─┴│
constexpr char TOP_JOINT = '\xD1';                                     // ╤
constexpr char HIDDEN_MARK = '\xB1';                                   // ▒

int right_edge(int nt) {
  return inf[nt].xb + 39;
}

// The title: " X:\path " with a long path cut to its last 30 characters after three dots;
// inside an archive the path ends in a backslash, as the way into a directory of it.
void build_title(int nt, char* title) {
  const INFO_STRU& p = inf[nt];
  int len = blnlen(p.path, sizeof p.path);
  bool archive = inside_archive(nt);
  int n = 0;
  title[n++] = ' ';
  title[n++] = static_cast<char>(p.drive);
  title[n++] = ':';
  title[n++] = '\\';
  int from = 1;
  if (len > 34) {
    std::memcpy(title + n, "...", 3);
    n += 3;
    from = len - (archive ? 29 : 30);
  }
  for (int i = from; i < len; i++) title[n++] = p.path[i];
  if (archive) title[n++] = '\\';
  title[n++] = ' ';
  title[n] = '\0';
}

// The image in a DISK table's drive, on the bottom frame: " disk07.img 7/30 " when the drive
// holds a list, " disk07.img " when it holds one image; a name too long for the frame loses
// its start to "...".
void draw_image_name(int nt) {
  const INFO_STRU& p = inf[nt];
  const char* path = p.drive == 'S' ? nullptr : drive_image(p.drive - 'A');
  if (!path) return;
  std::string name = utf8_to_cp866(path);
  name.erase(0, name.find_last_of('/') + 1);
  char place[24] = "";
  int count = drive_image_count(p.drive - 'A');
  if (count > 1)
    std::snprintf(place, sizeof place, " %d/%d", drive_image_place(p.drive - 'A') + 1, count);
  size_t room = 38 - 2 - std::strlen(place);
  if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
  std::string text = " " + name + place + " ";
  write_string_center(rows - 2, p.xb, right_edge(nt), text.c_str(), COLOR_PLAIN);
}

} // namespace

void show_tabl(int nt) {
  draw_tabl(nt);
  fill_tabl(nt);
  info_tabl(nt);
  inf[nt].flagm |= PF_SHOWN;
}

void draw_tabl(int nt) {
  int xb = inf[nt].xb, xe = right_edge(nt);
  fill_window(0, xb, rows - 2, xe, ' ', COLOR_PLAIN);
  draw_border(0, xb, rows - 2, xe, COLOR_PLAIN, BORDER_DOUBLE);
  if (inf[nt].drive == 'S') {
    draw_border(rows - 6, xb, rows - 2, xe, COLOR_PLAIN, LOWER_BOX);
    draw_border(rows - 8, xb, rows - 6, xe, COLOR_PLAIN, MIDDLE_BOX);
  } else {
    draw_border(rows - 4, xb, rows - 2, xe, COLOR_PLAIN, LOWER_BOX);
  }
  draw_image_name(nt);
}

void fill_tabl(int nt) {
  const INFO_STRU& p = inf[nt];
  for (int pos = 0; pos < 3 * p.nr && pos < p.load; pos++)
    put_item(nt, static_cast<unsigned int>(pos), tab[nt][p.cap + pos].color);
}

void put_item(int nt, unsigned int pos, unsigned char attr) {
  const INFO_STRU& p = inf[nt];
  const ITEM_STRU& it = tab[nt][p.cap + static_cast<int>(pos)];
  unsigned int nr = static_cast<unsigned int>(p.nr);
  int y = static_cast<int>(pos % nr) + 2;
  int x = p.xb + 1 + 13 * static_cast<int>(pos / nr);
  for (int i = 0; i < 8; i++) write_char(y, x + i, it.name[i], attr);
  write_char(y, x + 8, it.attr == ATTR_HIDDEN ? HIDDEN_MARK : ' ', attr);
  for (int i = 0; i < 3; i++) write_char(y, x + 9 + i, it.ext[i], attr);
}

void draw_rabbit(int nt, unsigned int pos, unsigned char attr) {
  unsigned char color = tab[nt][inf[nt].cap + static_cast<int>(pos)].color;
  if (attr == COLOR_PLAIN)
    put_item(nt, pos, color);
  else
    put_item(nt, pos, color == COLOR_PLAIN ? ATTR_CYAN : ATTR_CYAN_YELLOW);
}

void info_tabl(int nt) {
  draw_head(nt);
  draw_path(nt, COLOR_PLAIN);
  draw_info(nt);
}

void draw_head(int nt) {
  int xb = inf[nt].xb, bottom = inf[nt].nr + 2;
  draw_border(0, xb, bottom, xb + 13, COLOR_PLAIN, COLUMN_1);
  draw_border(0, xb + 13, bottom, xb + 26, COLOR_PLAIN, COLUMN_2);
  draw_border(0, xb + 26, bottom, xb + 39, COLOR_PLAIN, COLUMN_3);
  for (int col = 0; col < 3; col++) write_string(1, xb + 5 + 13 * col, "Name", ATTR_YELLOW);
}

// The whole frame is drawn again, so the inner dividers end in a plain side line.
void draw_path(int nt, unsigned char attr) {
  int xb = inf[nt].xb, xe = right_edge(nt);
  draw_border(0, xb, rows - 2, xe, COLOR_PLAIN, BORDER_DOUBLE);
  write_char(0, xb + 13, TOP_JOINT, COLOR_PLAIN);
  write_char(0, xb + 26, TOP_JOINT, COLOR_PLAIN);
  draw_image_name(nt);
  char title[40];
  build_title(nt, title);
  write_string_center(0, xb, xe, title, attr);
}

void activ_tabl(int nt) {
  INFO_STRU& p = inf[nt];
  if (!(p.flagm & PF_CREATED)) return;
  if (p.flagm & PF_SHOWN) {
    draw_path(nt, ATTR_CYAN);
    if (p.load > 0) draw_rabbit(nt, static_cast<unsigned int>(p.csp), ATTR_CYAN);
  }
  p.flagm |= PF_ACTIVE;
  draw_key_bar(nt);
}

void passiv_tabl(int nt) {
  INFO_STRU& p = inf[nt];
  if (!(p.flagm & PF_CREATED)) return;
  if (p.flagm & PF_SHOWN) {
    draw_path(nt, COLOR_PLAIN);
    if (p.load > 0) draw_rabbit(nt, static_cast<unsigned int>(p.csp), COLOR_PLAIN);
  }
  p.flagm &= static_cast<unsigned char>(~PF_ACTIVE);
}

void clear_tabl(int nt) {
  INFO_STRU& p = inf[nt];
  restore_video(0, p.xb, rows - 2, right_edge(nt), reinterpret_cast<const char*>(p.saptr));
  p.flagm &= static_cast<unsigned char>(~PF_SHOWN);
}
