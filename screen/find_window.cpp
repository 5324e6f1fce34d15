// The Find window: two fields and a row of buttons, answered by keys and the mouse the way the
// field with buttons is (get_str_chc), with Tab going round them. Its warnings are red windows
// with " Ok ", as the program's warnings are.
#include "screen/find_window.h"
#include "platform/console.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/palette.h"
#include "screen/video.h"

#include <cstring>

namespace {

constexpr int LABEL_LEN = 26;          // the fields start after their labels
constexpr unsigned char SC_TAB = 0x0F; // Shift+Tab: no character, the Tab key's scan code

const char* buttons[] = {" Find ", " Cancel ", ""};

struct FindField {
  char* text;
  int len, y, x, shown; // shown: the columns the field takes on the screen
  int xc = 1;
  int first = 0; // the character shown in its first column
};

// The part of the field in sight, moved so that the cursor stays in it.
void scroll_to_cursor(FindField& f) {
  if (f.xc - 1 < f.first) f.first = f.xc - 1;
  if (f.xc - 1 >= f.first + f.shown) f.first = f.xc - f.shown;
}

void draw_field(const FindField& f) {
  char line[FIND_TEXT_LEN + 1];
  std::memcpy(line, f.text + f.first, static_cast<size_t>(f.shown));
  line[f.shown] = 0;
  write_string(f.y, f.x, line, ATTR_CYAN);
}

// Focus: 0 the mask, 1 the text, 2 the buttons (with `choice` highlighted).
struct FindState {
  FindField field[2];
  int focus = 0, choice = 0;
};

// Tab goes on through mask, text, " Find ", " Cancel " and back to the mask; Shift+Tab back.
void tab_step(FindState& s, int dir) {
  int at = s.focus < 2 ? s.focus : 2 + s.choice;
  at = (at + dir + 4) % 4;
  s.focus = at < 2 ? at : 2;
  if (at >= 2) s.choice = at - 2;
}

// A key: 1 search, 0 cancel, -1 go on.
int find_key(FindState& s, key k) {
  char c = k.ch[0];
  auto scan = static_cast<unsigned char>(k.ch[1]);
  if (c == 13) return s.focus < 2 || s.choice == 0 ? 1 : 0;
  if (c == 27) return 0;
  if (c == 9) {
    tab_step(s, 1);
  } else if (c == 0 && scan == SC_TAB) {
    tab_step(s, -1);
  } else if (c == 0 && (scan == SC_UP || scan == SC_DOWN)) {
    s.focus = (s.focus + (scan == SC_DOWN ? 1 : 2)) % 3;
  } else if (s.focus < 2) {
    FindField& f = s.field[s.focus];
    edit_line_key(f.text, f.len, &f.xc, k);
    scroll_to_cursor(f);
  } else if (c == 0 && (scan == SC_LEFT || scan == SC_RIGHT)) {
    s.choice ^= 1;
  }
  return -1;
}

void draw_state(const FindState& s, const Buttons& b, const WINDW* ws) {
  for (const FindField& f : s.field) draw_field(f);
  draw_buttons(b, s.choice, ws->attr, s.focus == 2 ? ATTR_CYAN : ws->attr);
  if (s.focus < 2) {
    const FindField& f = s.field[s.focus];
    goto_yx(f.y, f.x + f.xc - 1 - f.first);
  }
  setcursor(s.focus < 2);
}

void warn_ok(const char* text) {
  WINDW ws = msg_window(5, 1, ATTR_RED);
  draw_msg(&ws, "%s%12c\n", text, ' ');
  const char* ok[] = {" Ok ", ""};
  get_chc(&ws, ok, ATTR_WHITE);
  clear_msg(&ws);
}

} // namespace

void draw_find(WINDW* ws) {
  *ws = msg_window(5, 0, ATTR_WHITE);
  draw_msg(ws, " Find \n%-*s%*c\n%-*s%*c\n \n%15c\n", LABEL_LEN, "Name mask", FIND_MASK_LEN, ' ',
           LABEL_LEN, "Text in box, disk or note", FIND_TEXT_SHOWN, ' ', ' ');
  draw_separator(ws);
}

// A mouse button let go over a button answers with it, on a field's line gives that field the
// focus, and anywhere else leaves the window, as in the field with buttons.
int get_find(WINDW* ws, char* mask, char* text) {
  int x = ws->xb + 4 + LABEL_LEN;
  FindState s{{{mask, FIND_MASK_LEN, ws->ye - 6, x, FIND_MASK_LEN},
               {text, FIND_TEXT_LEN, ws->ye - 5, x, FIND_TEXT_SHOWN}}};
  Buttons b = place_buttons(ws, buttons);
  bool pressed = false;
  for (;;) {
    draw_state(s, b, ws);
    MOUSE_CELL m;
    int ev = button_mouse(b, &s.choice, &pressed, &m);
    if (ev == BM_ON_BUTTON) s.focus = 2;
    if (ev == BM_RELEASED) {
      int hit = button_at(b, m.y, m.x);
      int line = m.y == s.field[0].y ? 0 : m.y == s.field[1].y ? 1 : -1;
      if (hit >= 0 || line < 0) {
        setcursor(0);
        return hit == 0;
      }
      s.focus = line;
    }
    if (!bios_key_waiting()) continue;
    int result = find_key(s, read_key());
    if (result >= 0) {
      setcursor(0);
      return result;
    }
  }
}

void warn_nothing_found() {
  warn_ok(" Warning \nNothing found\n");
}

void warn_search_cut_short() {
  warn_ok(" Warning \nBASE.FBD could not be read to its end:\nonly what was found before "
          "is listed.\n");
}
