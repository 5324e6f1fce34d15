// PC text attributes as curses colour pairs. With 256 colours every attribute has its own pair
// (1 + attribute) in the PC's exact colours, taken from the fixed part of the 256-colour palette
// so the user's theme does not change them; with 8 colours, bright foregrounds become bold and
// bright backgrounds are dropped (64 pairs).
#include "platform/terminal_parts.h"

namespace {

enum class Scheme { mono, eight, sixteen, exact };
Scheme scheme = Scheme::mono;

// The PC's 16 colours in PC order, as 256-colour palette indices.
constexpr short pc_palette[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                  240, 63, 83, 87, 203, 207, 227, 231};

// PC colour numbers have blue in bit 0 and red in bit 2; curses the other way round.
short curses_color(int pc) {
  return static_cast<short>(((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8));
}

// In the 8-colour scheme pair 0 (fixed to the terminal's default colours) takes black on black,
// whose text cannot be seen anyway, so grey on black keeps its exact colours.
short eight_pair(int fg, int bg) {
  return static_cast<short>(bg * 8 + fg);
}

} // namespace

void term_colors_init() {
  scheme = Scheme::mono;
  if (!has_colors() || start_color() == ERR) return;
  use_default_colors(); // pair 0 is the terminal's own colours: shorter resets after updates
  if (COLORS >= 256 && COLOR_PAIRS > 256) {
    scheme = Scheme::exact;
    for (int a = 0; a < 256; a++)
      init_pair(static_cast<short>(1 + a), pc_palette[a & 15], pc_palette[a >> 4]);
  } else if (COLORS >= 16 && COLOR_PAIRS > 256) {
    scheme = Scheme::sixteen;
    for (int a = 0; a < 256; a++)
      init_pair(static_cast<short>(1 + a), curses_color(a & 15), curses_color(a >> 4));
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    scheme = Scheme::eight;
    for (int bg = 0; bg < 8; bg++)
      for (int fg = 0; fg < 8; fg++)
        if (eight_pair(fg, bg) > 0)
          init_pair(eight_pair(fg, bg), curses_color(fg), curses_color(bg));
  }
}

void term_cell_style(unsigned char attr, attr_t* attrs, short* pair) {
  int fg = attr & 15, bg = attr >> 4;
  switch (scheme) {
  case Scheme::exact:
  case Scheme::sixteen:
    *attrs = A_NORMAL;
    *pair = static_cast<short>(1 + attr);
    return;
  case Scheme::eight:
    *attrs = fg & 8 ? A_BOLD : A_NORMAL;
    *pair = eight_pair(fg & 7, bg & 7);
    return;
  case Scheme::mono:
    *attrs = ((bg & 7) > (fg & 7) ? A_REVERSE : A_NORMAL) | (fg & 8 ? A_BOLD : A_NORMAL);
    *pair = 0;
    return;
  }
}
