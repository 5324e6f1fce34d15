// Drawing menu items, and the mouse area they share: an item counts for the pointer from its
// first column to one column beyond its text.
#include "commands/menus.h"
#include "screen/video.h"

#include <cstring>

void draw_menu(const MENU* men, int nmen, int chc, int light, int dark, int hotk) {
  for (int i = 0; i < nmen; i++) {
    const MENU& m = men[i];
    int a = i == chc ? light : dark;
    int len = static_cast<int>(std::strlen(m.item));
    for (int j = 0; j < len; j++)
      write_char(m.y, m.x + j, m.item[j], m.item[j] == m.hotk ? a & hotk : a);
    write_char(m.y, m.x + len, 0, a); // the cell that makes the item as wide as its mouse area
  }
}

void draw_barorpad_item(int y, int x, const char* item, char hotk, int attri, int attrh) {
  int hot = (attri | attrh) & (attrh + 0xF0);
  for (int j = 0; item[j]; j++) write_char(y, x + j, item[j], item[j] == hotk ? hot : attri);
}

bool menu_item_at(const MENU& m, int y, int x) {
  return y == m.y && x >= m.x && x <= m.x + static_cast<int>(std::strlen(m.item));
}
