// A row of buttons on the last body line of a message window, answered by key or mouse, and
// the same row under an editable field. The window is drawn by the caller and closed by it.
#include "screen/choices.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/video.h"

#include <cstring>

// The row is centred in the window's text area, one blank between buttons.
Buttons place_buttons(const WINDW* ws, const char** menu) {
  Buttons b;
  b.text = menu;
  int total = 0;
  while (b.n < MAX_BUTTONS && menu[b.n][0]) total += static_cast<int>(std::strlen(menu[b.n++])) + 1;
  b.row = ws->ye - 3;
  int x = ws->xb + 4 + (ws->xe - 5 - (ws->xb + 3) - total) / 2;
  for (int i = 0; i < b.n; i++) {
    b.start[i] = x;
    b.end[i] = x + static_cast<int>(std::strlen(menu[i])) - 1;
    x = b.end[i] + 2;
  }
  return b;
}

void draw_buttons(const Buttons& b, int choice, int plain, int highlight) {
  for (int i = 0; i < b.n; i++)
    write_string(b.row, b.start[i], b.text[i], i == choice ? highlight : plain);
}

int button_at(const Buttons& b, int y, int x) {
  if (y != b.row) return -1;
  for (int i = 0; i < b.n; i++)
    if (x >= b.start[i] && x <= b.end[i]) return i;
  return -1;
}

int button_mouse(const Buttons& b, int* choice, bool* pressed, MOUSE_CELL* m) {
  *m = m_event_cell();
  int hit = button_at(b, m->y, m->x);
  if (m->status == 0) {
    cursors_list(0);
    if (!*pressed) return BM_NONE;
    *pressed = false;
    return BM_RELEASED;
  }
  if (m->status != 1 && m->status != 2) return BM_NONE; // several buttons together
  if (hit >= 0) *choice = hit;
  cursors_list(hit >= 0 ? 1 : 0);
  *pressed = true;
  return hit >= 0 ? BM_ON_BUTTON : BM_NONE;
}

void draw_separator(const WINDW* ws) {
  int y = ws->ye - 4;
  write_char(y, ws->xb + 2, '\xC7', ws->attr);                                       // ╟
  for (int x = ws->xb + 3; x <= ws->xe - 5; x++) write_char(y, x, '\xC4', ws->attr); // ─
  write_char(y, ws->xe - 4, '\xB6', ws->attr);                                       // ╢
}

namespace {

int wrap(int i, int n) {
  return (i % n + n) % n;
}

char letter_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

int get_chc(WINDW* ws, const char** menu, int lattr) {
  return get_chc_letters(ws, menu, lattr, "");
}

namespace {

// The button whose letter (either case) the character is, or -1.
int letter_button(const char* letters, int n, char c) {
  if (c == 0) return -1;
  for (int i = 0; i < n && letters[i]; i++)
    if (letter_upper(c) == letter_upper(letters[i])) return i;
  return -1;
}

} // namespace

int get_chc_letters(WINDW* ws, const char** menu, int lattr, const char* letters) {
  Buttons b = place_buttons(ws, menu);
  int choice = 0;
  bool pressed = false;
  for (;;) {
    draw_buttons(b, choice, ws->attr, lattr);
    MOUSE_CELL m;
    if (button_mouse(b, &choice, &pressed, &m) == BM_RELEASED) return button_at(b, m.y, m.x);
    if (!bios_key_waiting()) continue;
    key k = read_key();
    int hot = letter_button(letters, b.n, k.ch[0]);
    if (hot >= 0) return hot;
    switch (key_code(k)) {
    case KC_ENTER: return choice;
    case KC_ESC: return -1;
    case KC_LEFT: choice = wrap(choice - 1, b.n); break;
    case KC_RIGHT: choice = wrap(choice + 1, b.n); break;
    default: break;
    }
  }
}

namespace {

// The field and the focus of the edit-and-choose window.
struct Field {
  char* text;
  int len, y, x;
  int xc = 1;
  bool focused = true;
};

// A key of the edit-and-choose window: a result, or -2 to go on.
int field_key(Field& f, const Buttons& b, int& choice, key k) {
  char c = k.ch[0];
  unsigned char scan = static_cast<unsigned char>(k.ch[1]);
  if (c == 13) return f.focused ? b.n : choice;
  if (c == 27) return -1;
  if (c == 0 && (scan == SC_UP || scan == SC_DOWN))
    f.focused = !f.focused;
  else if (f.focused)
    edit_line_key(f.text, f.len, &f.xc, k); // as the one-line editor does
  else if (c == 0 && scan == SC_LEFT)
    choice = wrap(choice - 1, b.n);
  else if (c == 0 && scan == SC_RIGHT)
    choice = wrap(choice + 1, b.n);
  return -2;
}

} // namespace

// The release of a mouse button returns the button under the pointer, whatever was highlighted
// while it was held, so that a release over " Cancel " never answers with another button.
int get_str_chc(WINDW* ws, const char** menu, char* repl, int lattr) {
  Buttons b = place_buttons(ws, menu);
  Field f{repl, static_cast<int>(std::strlen(repl)), ws->ye - 5, ws->xb + 4};
  draw_separator(ws);
  int choice = 0;
  bool pressed = false;
  for (;;) {
    if (f.focused) {
      goto_yx(f.y, f.x + f.xc - 1);
      setcursor(1);
    } else {
      setcursor(0);
    }
    write_string(f.y, f.x, f.text, lattr);
    draw_buttons(b, choice, ws->attr, f.focused ? ws->attr : lattr);

    MOUSE_CELL m;
    int ev = button_mouse(b, &choice, &pressed, &m);
    if (ev == BM_ON_BUTTON) f.focused = false;
    if (ev == BM_RELEASED) {
      int hit = button_at(b, m.y, m.x);
      if (hit >= 0 || m.y != f.y) {
        setcursor(0);
        return hit;
      }
      f.focused = true;
    }

    if (!bios_key_waiting()) continue;
    key k = read_key();
    int result = field_key(f, b, choice, k);
    if (result != -2) {
      setcursor(0);
      return result;
    }
  }
}
