// The pull-down menu of F9 and of a press on the top row: a bar of five items on row 0 with a pad
// of items under each, worked by the keyboard and the mouse. Its pads are the command table's
// rows, so an item runs the same handler as its key. The menu draws over rows 0 to 15 and puts
// them back before the chosen command runs.
#include "commands/command_table.h"
#include "commands/commands.h"
#include "commands/menus.h"
#include "platform/console.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/palette.h"
#include "screen/video.h"

#include <cstring>
#include <new>

namespace {

constexpr int BAR_ITEMS = 5, PAD_MAX = 10;
constexpr int PAD_TOP = 2;     // the row of every pad's first item
constexpr int SAVED_ROWS = 15; // rows 1 to 15, under the pads
constexpr int light = ATTR_DARK_WHITE, dark = ATTR_CYAN, hotk = 0xFE;          // the bar
constexpr int slight = ATTR_DARK_WHITE, sdark = ATTR_CYAN_WHITE, shotk = 0xFE; // the pads

// No bar text holds a z, so no bar character is coloured as a hot key and no key chooses one.
const MENU bar_items[BAR_ITEMS] = {{"  Left  ", 'z', 0, 5},
                                   {"  Files  ", 'z', 0, 14},
                                   {"  Commands  ", 'z', 0, 24},
                                   {"  Options  ", 'z', 0, 37},
                                   {"  Right  ", 'z', 0, 49}};

// Everything of one call; nothing of it lives on to the next.
struct MENU_STATE {
  MENU mmen[BAR_ITEMS];
  MENU smn[BAR_ITEMS][PAD_MAX];
  const COMMAND* act[BAR_ITEMS][PAD_MAX]; // what each pad item runs
  int nsmn[BAR_ITEMS] = {};
  int sch[BAR_ITEMS] = {};
  int choice = 0;
  int prss = 0, subm = 0, quit = 1, lbp = 0;
};

// The bar, and each pad from the command rows that name it, in one column from row 2 under
// its bar item.
void copy_tables(MENU_STATE& s) {
  for (int i = 0; i < BAR_ITEMS; i++) s.mmen[i] = bar_items[i];
  for (int r = 0; r < command_count; r++) {
    const COMMAND& c = command_table[r];
    int b = c.pad - PAD_LEFT;
    if (c.pad == PAD_NONE || !c.menu || s.nsmn[b] == PAD_MAX) continue;
    int n = s.nsmn[b]++;
    s.smn[b][n] = {c.menu, c.hotk, PAD_TOP + n, bar_items[b].x};
    s.act[b][n] = &c;
  }
}

void draw_pad(const MENU_STATE& s, const char* rows_below) {
  int b = s.choice;
  if (s.subm) restore_video(1, 0, SAVED_ROWS, 79, rows_below);
  if (s.nsmn[b] == 0) return;
  const MENU& first = s.smn[b][0];
  const MENU& last = s.smn[b][s.nsmn[b] - 1];
  draw_border(first.y - 1, first.x - 1, last.y + 1,
              first.x + static_cast<int>(std::strlen(first.item)) + 1, dark, BORDER_SINGLE);
  draw_menu(s.smn[b], s.nsmn[b], s.sch[b], slight, sdark, shotk);
}

// A pad item moves up or down, round from one end to the other.
void step_pad(MENU_STATE& s, int by) {
  int n = s.nsmn[s.choice];
  if (n) s.sch[s.choice] = (s.sch[s.choice] + by + n) % n;
}

void wrap_choice(MENU_STATE& s) {
  if (s.choice < 0) s.choice = BAR_ITEMS - 1;
  if (s.choice > BAR_ITEMS - 1) s.choice = 0;
}

void bar_step(MENU_STATE& s, int by) {
  s.choice += by;
  if (s.prss) s.subm = 1;
}

void menu_key(MENU_STATE& s, key k) {
  char c = k.ch[0];
  unsigned char scan = static_cast<unsigned char>(k.ch[1]);
  if (c != 0) {
    // A hot key marks its item, open or not, and runs nothing.
    for (int i = 0; i < s.nsmn[s.choice]; i++)
      if (c == s.smn[s.choice][i].hotk || c == s.smn[s.choice][i].hotk + 32) s.sch[s.choice] = i;
    if (c == 13) {
      if (s.prss)
        s.quit = 0;
      else
        s.prss = s.subm = 1;
    } else if (c == 27) {
      s.choice = -1, s.quit = 0;
    } else if (c == ' ') {
      bar_step(s, 1);
    }
  } else if (scan == SC_UP) {
    step_pad(s, -1);
  } else if (scan == SC_DOWN) {
    step_pad(s, 1);
  } else if (scan == SC_LEFT) {
    bar_step(s, -1);
  } else if (scan == SC_RIGHT) {
    bar_step(s, 1);
  }
}

int bar_item_at(const MENU_STATE& s, int y, int x) {
  for (int i = 0; i < BAR_ITEMS; i++)
    if (menu_item_at(s.mmen[i], y, x)) return i;
  return -1;
}

int pad_item_at(const MENU_STATE& s, int y, int x) {
  if (!s.prss) return -1;
  for (int i = 0; i < s.nsmn[s.choice]; i++)
    if (menu_item_at(s.smn[s.choice][i], y, x)) return i;
  return -1;
}

// A press (left or right button alone) moves the bar and the pad's mark to what is under the
// pointer; the release runs the pad item under it, opens the bar item under it, or closes the
// menu when it is over neither.
void menu_mouse(MENU_STATE& s) {
  MOUSE_CELL m = m_event_cell();
  if (s.prss && m.wheel != 0) step_pad(s, m.wheel); // an open pad's mark, one item a notch
  if (m.status == 1 || m.status == 2) {
    int b = bar_item_at(s, m.y, m.x);
    if (b >= 0) {
      if (b != s.choice) s.subm = 1;
      s.choice = b;
    }
    int p = pad_item_at(s, m.y, m.x);
    if (p >= 0) s.sch[s.choice] = p;
    s.lbp = m.status;
  } else if (m.status == 0 && s.lbp != 0) {
    int p = pad_item_at(s, m.y, m.x);
    int b = bar_item_at(s, m.y, m.x);
    if (p >= 0) {
      s.sch[s.choice] = p, s.quit = 0;
    } else if (b >= 0) {
      s.choice = b, s.prss = 1;
    } else {
      s.choice = -1, s.quit = 0;
    }
    s.lbp = 0;
  }
}

// The command chosen, or nullptr when the menu was closed without one, and for a bar item whose
// pad is empty.
const COMMAND* chosen(const MENU_STATE& s) {
  if (s.choice < 0 || s.nsmn[s.choice] == 0) return nullptr;
  return s.act[s.choice][s.sch[s.choice]];
}

} // namespace

// Without the memory to save the rows it covers, the menu does not open.
const COMMAND* pull_down() {
  MENU_STATE s;
  copy_tables(s);
  char* row0 = new (std::nothrow) char[80 * 2];
  char* rows_below = new (std::nothrow) char[80 * SAVED_ROWS * 2];
  if (!row0 || !rows_below) {
    delete[] row0;
    delete[] rows_below;
    return nullptr;
  }
  save_video(0, 0, 0, 79, row0);
  save_video(1, 0, SAVED_ROWS, 79, rows_below);
  fill_window(0, 0, 0, 79, ' ', dark);
  // Opened by a press on the top row: the press is held until its release comes.
  int held = m_held_buttons();
  if (held == 1 || held == 2) s.lbp = held;
  while (s.quit == 1) {
    wrap_choice(s);
    draw_menu(s.mmen, BAR_ITEMS, s.choice, light, dark, hotk);
    if (s.prss) draw_pad(s, rows_below);
    bool typed = bios_key_waiting();
    s.subm = 0;
    if (typed) menu_key(s, read_key());
    // A key that closed the menu is the answer, whatever the mouse did meanwhile; Left or Right
    // past an end comes round before the mouse looks at the bar.
    if (s.quit == 1) {
      wrap_choice(s);
      menu_mouse(s);
    }
  }
  restore_video(0, 0, 0, 79, row0);
  restore_video(1, 0, SAVED_ROWS, 79, rows_below);
  delete[] row0;
  delete[] rows_below;
  return chosen(s);
}

// The command runs on the screen as it was before the menu, and says which panel is active
// afterwards: a panel shown, hidden or given a new source may take the focus.
int key_f9(int nt) {
  const COMMAND* c = pull_down();
  return c ? c->run(nt) : nt;
}
