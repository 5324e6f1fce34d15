// The pick list (pad): a framed vertical list of items over a saved copy of the screen, moved
// through by arrows, Space, hot keys and the mouse, skipping disabled items.
#include "platform/console.h"
#include "screen/choices.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/video.h"

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int LAST_ROW = SCREEN_ROWS - 1;
constexpr int LAST_COL = SCREEN_COLS - 1;

// The screen rectangle a pad saves (shadow included) and where its items go.
struct PadPlace {
  int y1, x1, y2, x2;
  int item_y, item_x;
};

PadPlace pad_place(int y, int x, int count, int m, int border) {
  if (border) return {y, x, y + count + 2, x + m + 3, y + 1, x + 1};
  return {y, x, y + count, x + m + 1, y, x}; // the items themselves, their shadow beside them
}

void off_screen() {
  console_defer_stdout(" выход за пределы экрана");
}

void draw_pad(const PadPlace& p, const char** menu, int count, int uns, int border) {
  int bottom = p.y2 - 1, right = p.x2 - 2; // the pad without its shadow
  fill_window(p.y1, p.x1, bottom, right, ' ', uns);
  draw_shadow(p.y1, p.x1, bottom, right);
  if (border) draw_border(p.y1, p.x1, bottom, right, uns, BORDER_SINGLE);
  display_pad(p.item_y, p.item_x, menu, count, uns);
}

// Past the last item comes the first and before the first the last; disabled items are
// stepped over in the direction of the last move.
int settle(int cur, int dir, const int* bulf, int count) {
  cur = (cur % count + count) % count;
  for (int tries = 0; !bulf[cur] && tries < count; tries++)
    cur = ((cur + dir) % count + count) % count;
  return cur;
}

void draw_items(int y, int x, const char** menu, const int* bulf, int count, int cur, int colors,
                int coloru, int colorn) {
  for (int i = 0; i < count; i++)
    write_string(y + i, x, menu[i], i == cur ? colors : bulf[i] ? coloru : colorn);
}

} // namespace

int pad(int y, int x, const char** menu, int* bulf, int count, const char* keys, int sel, int uns,
        int nvs, int border, int strpos) {
  if (y > LAST_ROW || y < 0 || x > LAST_COL || x < 0) {
    off_screen();
    return -2;
  }
  PadPlace p = pad_place(y, x, count, maxlen(menu, count), border);
  if (p.y2 > LAST_ROW || p.x2 > LAST_COL) {
    off_screen();
    return -2;
  }
  std::vector<char> saved;
  try {
    saved.resize(static_cast<size_t>((p.y2 - p.y1 + 1) * (p.x2 - p.x1 + 1) * 2));
  } catch (const std::bad_alloc&) {
    console_fatal_stdout("Unsufficient memory usage\n");
  }
  save_video(p.y1, p.x1, p.y2, p.x2, saved.data());
  draw_pad(p, menu, count, uns, border);
  int result = get_resp_pad(p.item_y, p.item_x, menu, bulf, count, keys, sel, uns, nvs, strpos);
  restore_video(p.y1, p.x1, p.y2, p.x2, saved.data());
  return result;
}

int get_resp_pad(int y, int x, const char** menu, int* bulf, int count, const char* keys,
                 int colors, int coloru, int colorn, int strpos) {
  if (count <= 0) return -1;
  int cur = settle(strpos, 1, bulf, count);
  int dir = 1;
  for (;;) {
    draw_items(y, x, menu, bulf, count, cur, colors, coloru, colorn);
    int my, mx, work = 2;
    int ev = inmouse(&my, &mx, &work);
    int wheel = m_wheel();
    bool on_item = my >= y && my < y + count;
    if ((ev == ME_LEFT || ev == ME_RIGHT) && on_item) cur = settle(my - y, dir, bulf, count);
    if (ev == ME_DOUBLE) return on_item ? cur : -1;
    if (wheel != 0) { // one item a notch, as Up and Down
      dir = wheel < 0 ? -1 : 1;
      for (int n = wheel < 0 ? -wheel : wheel; n > 0; n--)
        cur = settle(cur + dir, dir, bulf, count);
    }
    if (bios_key_waiting()) {
      key k = read_key();
      char c = k.ch[0];
      unsigned char scan = static_cast<unsigned char>(k.ch[1]);
      if (c != 0) {
        int hot = is_in(keys, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (hot) return hot - 1;
        if (c == 13) return cur;
        if (c == 27) return -1;
        if (c == ' ') cur++;
      } else if (scan == SC_UP || scan == SC_LEFT) {
        cur--, dir = -1;
      } else if (scan == SC_DOWN || scan == SC_RIGHT) {
        cur++, dir = 1;
      }
    }
    cur = settle(cur, dir, bulf, count);
  }
}

void display_pad(int y, int x, const char** menu, int count, int colors) {
  for (int i = 0; i < count; i++) write_string(y + i, x, menu[i], colors);
}

int maxlen(const char** arr, int count) {
  size_t most = 0;
  for (int i = 0; i < count; i++)
    if (std::strlen(arr[i]) > most) most = std::strlen(arr[i]);
  return static_cast<int>(most);
}

int is_in(const char* s, char c) {
  for (int i = 0; s[i]; i++)
    if (s[i] == c) return i + 1;
  return 0;
}
