// The terminal renderer against the real terminfo entries: the exact bytes of small changes
// (moves, SGR halves, no resets between frames), and many random frames decoded back by a small
// terminal model that must then show the grid, colours and cursor the program asked for.
#include "base/cp866.h"
#include "platform/terminal_parts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks the renderer by its output bytes, in two ways. rendered_for sets up one static TermRender
// for a TERM and a codeset, so its callers share, and set up anew, the same object. The exact-byte
// tests draw a first whole frame, throw its bytes away with take, then change a few cells of a
// Grid and compare what the next render_frame emits; each step starts from the colours and cursor
// the step before left. The random test feeds the bytes to a Model, which keeps its state from
// frame to frame, and expect_shows compares that with the Grid.
TermRender* rendered_for(const char* term, const char* codeset = "UTF-8") {
  static TermRender r; // large: kept out of the stack
  if (!term_setup(term, -1)) return nullptr;
  render_setup(&r, term_caps_load(), codeset);
  r.rows = SCREEN_ROWS;
  r.cols = SCREEN_COLS;
  return &r;
}

// Empties the buffer as it reads it, so that the next comparison sees only the bytes added since.
std::string take(TermRender* r) {
  std::string s = r->out;
  r->out.clear();
  return s;
}

// Character and attribute bytes alternate, row after row: with 80 columns, cell (12, 40) lies at
// (12 * 80 + 40) * 2 = 2000 and its attribute at 2001.
struct Grid {
  unsigned char cells[SCREEN_BYTES];
  explicit Grid(unsigned char attr) {
    for (int i = 0; i < SCREEN_BYTES; i += 2) cells[i] = ' ', cells[i + 1] = attr;
  }
  void put(int y, int x, unsigned char c, unsigned char attr) {
    cells[(y * SCREEN_COLS + x) * 2] = c;
    cells[(y * SCREEN_COLS + x) * 2 + 1] = attr;
  }
};

// What a VT100-style terminal does with the bytes: cursor moves, SGR, text with automatic
// margins (waiting to wrap at the last column when the entry says xenl), scrolling at the bottom.
struct Model {
  struct Cell {
    char32_t ch = U' ';
    TermStyle style;
    bool drawing = false; // written from the line-drawing set
  };
  Cell cells[SCREEN_ROWS][SCREEN_COLS];
  int y = 0, x = 0;
  // With pending set, x still names the last column although that cell is written; the wrap
  // happens when the next character is printed.
  bool pending = false, wrap = true, xenl = true, cursor_visible = true;
  // An 8-bit terminal: each byte is a character. G0 and G1 may be the line-drawing set; SO
  // shifts to G1, SI back to G0.
  bool eight_bit = false, g0_drawing = false, g1_drawing = false, shifted = false;
  TermStyle pen;
  std::vector<std::string> unknown;

  // Runs on through the rows below to the end of the screen, and gives the blanks the whole
  // current pen, so clearing with the wrong colours in force shows up as wrong cells.
  void clear_from(int fy, int fx) {
    for (int i = fy * SCREEN_COLS + fx; i < SCREEN_ROWS * SCREEN_COLS; i++)
      cells[i / SCREEN_COLS][i % SCREEN_COLS] = Cell{' ', pen};
  }
  // Targets outside the screen stop at its edge, and any explicit move cancels a wrap that was
  // waiting.
  void moved(int ny, int nx) {
    y = ny < 0 ? 0 : ny >= SCREEN_ROWS ? SCREEN_ROWS - 1 : ny;
    x = nx < 0 ? 0 : nx >= SCREEN_COLS ? SCREEN_COLS - 1 : nx;
    pending = false;
  }
  void scroll() {
    std::memmove(&cells[0], &cells[1], sizeof(Cell) * SCREEN_COLS * (SCREEN_ROWS - 1));
    for (Cell& c : cells[SCREEN_ROWS - 1]) c = Cell{' ', pen};
  }
  void next_line() {
    x = 0;
    if (++y == SCREEN_ROWS) y = SCREEN_ROWS - 1, scroll();
  }
  // A waiting wrap is carried out before the character is stored. At the last column there are
  // three outcomes: with xenl the wrap waits, without it the cursor wraps at once (from the bottom
  // right cell this scrolls the screen), and with margins off x stays, so the next character
  // overwrites the same cell.
  void print(char32_t ch) {
    if (pending) pending = false, next_line();
    cells[y][x] = Cell{ch, pen, shifted ? g1_drawing : g0_drawing};
    if (x < SCREEN_COLS - 1)
      x++;
    else if (wrap && xenl)
      pending = true;
    else if (wrap)
      next_line();
  }
  // Parameters apply in order, so a 0 undoes only what stands before it. The bright codes land on
  // colours 8 to 15: 90 - 82 = 8 and 100 - 92 = 8. A code not handled here goes to unknown, which
  // expect_shows reports as a failure.
  void sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); i++) {
      int v = p[i];
      if (v == 0)
        pen = TermStyle{};
      else if (v == 1)
        pen.bold = true;
      else if (v == 7)
        pen.reverse = true;
      else if (v >= 30 && v <= 37)
        pen.fg = static_cast<short>(v - 30);
      else if (v >= 40 && v <= 47)
        pen.bg = static_cast<short>(v - 40);
      else if (v >= 90 && v <= 97)
        pen.fg = static_cast<short>(v - 82);
      else if (v >= 100 && v <= 107)
        pen.bg = static_cast<short>(v - 92);
      else if (v == 39)
        pen.fg = -1;
      else if (v == 49)
        pen.bg = -1;
      else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? pen.fg : pen.bg) = static_cast<short>(p[i + 2]);
        // Skips the 5 and the colour number: after 38;5;227 the loop goes on behind the 227
        // instead of reading it as a code of its own.
        i += 2;
      } else
        unknown.push_back("SGR " + std::to_string(v));
    }
  }
  void csi(bool priv, const std::vector<int>& p, char final) {
    // A missing or zero count means 1, as for the cursor moves; J tells its zero apart by looking
    // at p itself.
    int n = p.empty() || p[0] == 0 ? 1 : p[0];
    if (priv) {
      for (int mode : p) {
        // Modes other than 25 and 7 pass without effect, such as the ?12l sent when the cursor is
        // shown.
        if (mode == 25 && (final == 'h' || final == 'l')) cursor_visible = final == 'h';
        if (mode == 7 && (final == 'h' || final == 'l')) wrap = final == 'h';
      }
      return;
    }
    switch (final) {
    case 'H':
      // Positions are sent counted from 1 and kept from 0: "13;41" becomes row 12, column 40, and
      // a missing or zero part becomes 0.
      moved((p.size() > 0 && p[0] ? p[0] : 1) - 1, (p.size() > 1 && p[1] ? p[1] : 1) - 1);
      break;
    case 'A': moved(y - n, x); break;
    case 'B': moved(y + n, x); break;
    case 'C': moved(y, x + n); break;
    case 'D': moved(y, x - n); break;
    case 'G': moved(y, n - 1); break;
    case 'd': moved(n - 1, x); break;
    case 'h':
    case 'l': break; // screen's cursor visibility modes (34)
    case 'm': sgr(p.empty() ? std::vector<int>{0} : p); break;
    case 'J': clear_from(p.empty() || p[0] == 0 ? y : 0, p.empty() || p[0] == 0 ? x : 0); break;
    default: unknown.push_back(std::string("CSI ") + final);
    }
  }
  // Colours, shift state and a waiting wrap last from call to call, but a half-read escape
  // sequence does not, so each string must end on a whole sequence.
  void feed(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
        size_t j = i + 2;
        bool priv = j < s.size() && s[j] == '?';
        if (priv) j++;
        std::vector<int> p;
        std::string num;
        for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); j++)
          if (s[j] == ';')
            p.push_back(num.empty() ? 0 : std::stoi(num)), num.clear();
          else
            num += s[j];
        // The last parameter has no semicolon behind it. "[H" leaves the list empty, while "[5;H"
        // gives 5 and 0, so an omitted value after a semicolon still holds its place.
        if (!num.empty() || (!p.empty())) p.push_back(num.empty() ? 0 : std::stoi(num));
        csi(priv, p, s[j]);
        i = j + 1;
      } else if (c == 0x1b && i + 2 < s.size() && (s[i + 1] == '(' || s[i + 1] == ')')) {
        (s[i + 1] == '(' ? g0_drawing : g1_drawing) = s[i + 2] == '0';
        i += 3;
      } else if (c == 0x1b && i + 1 < s.size() &&
                 s[i + 1] == 'M') { // up; at the top it would scroll
        if (y == 0) unknown.push_back("reverse index at the top");
        moved(y - 1, x), i += 2;
      } else if (c == 0x1b) {
        unknown.push_back("ESC " + s.substr(i + 1, 1));
        i += 2;
      } else if (c == 0x08) {
        moved(y, x - 1), i++;
      } else if (c == 0x0e || c == 0x0f) {
        shifted = c == 0x0e;
        i++;
      } else if (c < 0x20) {
        // Carriage return and line feed land here too: a renderer that used them to move would
        // fail the test.
        unknown.push_back("control " + std::to_string(c)), i++;
      } else if (eight_bit) {
        print(c);
        i++;
      } else {
        // The lead byte gives the length, and 0x7F >> len keeps its data bits. For E2 95 90 that
        // is 2, then 0x15 and 0x10 shifted in six bits at a time: U+2550, the double horizontal
        // line.
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t u = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; k++) u = u << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        print(u);
        i += static_cast<size_t>(len);
      }
    }
  }
};

// The model shows what the grid and cursor ask for.
void expect_shows(const Model& m, const TermRender& r, const Grid& g, bool visible, int cy,
                  int cx) {
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(m.unknown.empty()) << m.unknown.front();
  int wrong = 0;
  for (int y = 0; y < SCREEN_ROWS; y++)
    for (int x = 0; x < SCREEN_COLS; x++) {
      const unsigned char* cell = g.cells + (y * SCREEN_COLS + x) * 2;
      const Model::Cell& shown = m.cells[y][x];
      const std::string& glyph = r.charset.glyph[cell[0]];
      char32_t want =
          m.eight_bit ? static_cast<unsigned char>(glyph[0]) : cp866_to_unicode(cell[0]);
      // The drawing flag is compared as well because on an 8-bit terminal a line and a plain
      // letter can be the same byte, such as q. The count rises only for wrong cells, and only the
      // first three are reported.
      if ((shown.ch != want || shown.drawing != r.charset.line_drawing[cell[0]] ||
           !(shown.style == r.styles[cell[1]])) &&
          wrong++ < 3)
        ADD_FAILURE() << "cell " << y << "," << x << ": " << int(shown.ch) << " " << shown.drawing
                      << " for " << int(cell[0]);
    }
  EXPECT_EQ(visible, m.cursor_visible);
  // A hidden cursor may stay wherever the last write left it.
  if (visible) {
    EXPECT_EQ(std::make_pair(cy, cx), std::make_pair(m.y, m.x));
  }
}

TEST(TerminalRender, SmallChangesCostTheirMovesTextAndChangedColourHalvesOnly) {
  TermRender* r = rendered_for("xterm-256color");
  ASSERT_NE(r, nullptr);
  Grid g(0x1B);
  render_clear(r);
  render_frame(r, g.cells, false, 0, 0);
  take(r);
  struct Step {
    const char* what;
    std::vector<std::array<int, 4>> cells; // y, x, character, attribute
    bool visible;
    std::string bytes;
  } steps[] = {
      {"one character in the terminal's colours", {{12, 40, 'X', 0x1B}}, false, "\x1b[13;41HX"},
      {"the next cell, only its foreground new", {{12, 41, 'Y', 0x1E}}, false, "\x1b[38;5;227mY"},
      {"both halves new, a short move forward",
       {{12, 50, 'Z', 0x30}},
       false,
       "\x1b[8C\x1b[38;5;16;48;5;37mZ"},
      {"nothing changed", {}, false, ""},
      {"a gap in other colours is moved over",
       {{12, 51, 'a', 0x30}, {12, 53, 'b', 0x30}},
       false,
       "a\x1b[Cb"},
      {"back, and a gap in the same colours written again",
       {{12, 50, 'z', 0x30}, {12, 52, 'c', 0x30}},
       false,
       "\x1b[4Dzac"},
      {"the row below, same column", {{13, 53, 'd', 0x30}}, false, "\x1b[1Bd"},
      {"the cursor shown, last", {}, true, "\x1b[1;1H\x1b[?12l\x1b[?25h"},
  };
  // After Y in column 41 the cursor stands at 42, so column 50 is reached by 8 forward. After b in
  // column 53 it stands at 54, so 4 back reaches 50, and the a in column 51 is sent again because
  // its colours already match.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    for (const auto& c : s.cells)
      g.put(c[0], c[1], static_cast<unsigned char>(c[2]), static_cast<unsigned char>(c[3]));
    render_frame(r, g.cells, s.visible, 0, 0);
    EXPECT_EQ(s.bytes, take(r));
  }
}

TEST(TerminalRender, EightColoursBoldForBrightAndAResetOnlyToEndIt) {
  TermRender* r = rendered_for("xterm");
  ASSERT_NE(r, nullptr);
  Grid g(0x07);
  render_clear(r);
  render_frame(r, g.cells, false, 0, 0);
  take(r);
  struct Step {
    int x;
    unsigned char attr;
    std::string bytes;
  } steps[] = {
      {10, 0x1F, "\x1b[1;11H\x1b[1;44mA"}, // bold added, background changed
      {11, 0x17, "\x1b(B\x1b[0;37;44mA"},  // bold ends only with a reset
      {12, 0x00, "\x1b[39;49mA"},          // black on black: the default colours
      {13, 0x4E, "\x1b[1;33;41mA"},        // yellow: bright brown
  };
  // The columns are adjacent, so only the first step needs a move. From 07h to 1Fh the foreground
  // stays colour 7, which is why only bold and the background are sent.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    g.put(0, s.x, 'A', s.attr);
    render_frame(r, g.cells, false, 0, 0);
    EXPECT_EQ(s.bytes, take(r));
  }
}

// Lines an ASCII or CP1251 locale lacks come from the line-drawing set, entered where a run of
// them begins and left where it ends; a full reset (which ends the set too) is followed by the
// set chosen again.
TEST(TerminalRender, LineDrawingEnteredAndLeftAtTheEndsOfARun) {
  struct Step {
    int x;
    unsigned char c, attr;
    std::string bytes;
  };
  struct Case {
    const char* term;
    const char* codeset;
    std::vector<Step> steps;
  } cases[] = {
      {"xterm-256color",
       "ANSI_X3.4-1968",
       {{0, 0xC9, 0x1B, "\x1b[1;1H\x1b(0l"},
        {1, 0xCD, 0x1B, "q"},
        {2, 'A', 0x1B, "\x1b(BA"},
        {3, 0xA0, 0x1B, "?"},
        {4, 0xBB, 0x30, "\x1b[38;5;16;48;5;37m\x1b(0k"}}},
      {"linux",
       "CP1251",
       {{0, 0xBA, 0x1F, "\x1b[1;1H\x1b[37m\x0ex"},
        {1, 0xA0, 0x1F, "\x0f\xe0"},
        {2, 0xC4, 0x1F, "\x0eq"},
        {3, 0xC4, 0x17, "\x0f\x1b[0;37;44m\x0eq"}}},
  };
  // The double lines C9h, CDh and BBh come out as the set's single ones, l, q and k. The xterm
  // entry switches by redefining G0, the linux one by shifting to G1 and back.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.codeset);
    TermRender* r = rendered_for(c.term, c.codeset);
    ASSERT_NE(r, nullptr);
    Grid g(0x1B);
    render_clear(r);
    render_frame(r, g.cells, false, 0, 0);
    take(r);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.x);
      g.put(0, s.x, s.c, s.attr);
      render_frame(r, g.cells, false, 0, 0);
      EXPECT_EQ(s.bytes, take(r));
    }
  }
}

// Random frames: single cells, runs, whole rows, the cursor, forgetting everything; under every
// TERM, and for a terminal that wraps at once at an 80 x 25 size (its bottom right cell).
TEST(TerminalRender, RandomFramesDecodeToTheGrid) {
  struct Case {
    const char* term;
    bool wraps_at_once;
    bool no_margin_switch;
    const char* codeset = "UTF-8";
  } cases[] = {{"xterm-256color", false, false},
               {"tmux-256color", false, false},
               {"xterm", false, false},
               {"linux", false, false},
               {"xterm-256color", true, false},
               {"xterm-256color", true, true},
               {"xterm-256color", false, false, "ANSI_X3.4-1968"},
               {"xterm", false, false, "CP1251"},
               {"linux", false, false, "KOI8-R"},
               {"linux", false, false, "ISO-8859-5"},
               {"tmux-256color", false, false, "ANSI_X3.4-1968"},
               {"xterm-256color", true, false, "KOI8-R"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.wraps_at_once ? " wrapping at once" : "") +
                 (c.no_margin_switch ? " without rmam" : "") + " " + c.codeset);
    TermRender* r = rendered_for(c.term, c.codeset);
    ASSERT_NE(r, nullptr);
    // The capability and the model's xenl below must change together, or the two would disagree
    // about the last column.
    if (c.wraps_at_once) r->caps.eats_newline = false;
    if (c.no_margin_switch) r->caps.rmam.clear();
    Model m;
    m.xenl = !c.wraps_at_once;
    m.eight_bit = !r->charset.utf8;
    // Some entries load the line-drawing set into G1 with this string; without it a later shift
    // out would print plain letters in the model.
    m.feed(r->caps.enacs);
    // A fixed seed, with plain remainders instead of library distributions, gives the same frames
    // in every run.
    std::mt19937 rng(7);
    const unsigned char attrs[] = {0x1B, 0x1E, 0x30, 0x07, 0x4F, 0x0F, 0x00, 0x70};
    const unsigned char chars[] = {' ', 'A', 0xCD, 0xBA, 0xB0, 0xE0, 0x01, 0x00, 0xC9, 0x10, 0xDB};
    // sizeof counts the elements only because both tables hold single bytes.
    auto pick = [&](auto& table) { return table[rng() % sizeof table]; };
    Grid g(0x1B);
    bool visible = false;
    int cy = 0, cx = 0;
    render_clear(r);
    for (int frame = 0; frame < 300; frame++) {
      int kind = static_cast<int>(rng() % 10);
      int y = static_cast<int>(rng() % SCREEN_ROWS), x = static_cast<int>(rng() % SCREEN_COLS);
      // Of ten kinds, four change one cell, three a run of 12 and two a run of 80 that goes on
      // into the next row; the last changes none.
      int n = kind < 4 ? 1 : kind < 7 ? 12 : kind < 9 ? SCREEN_COLS : 0;
      for (int k = 0; k < n; k++) {
        int at = y * SCREEN_COLS + x + k;
        if (at >= SCREEN_ROWS * SCREEN_COLS) break;
        g.put(at / SCREEN_COLS, at % SCREEN_COLS, pick(chars), pick(attrs));
      }
      if (kind == 9) { // all of it forgotten and cleared, as after a resize
        // The grid itself keeps its contents here, so the frame that follows has to bring all of
        // it back.
        render_forget(r);
        render_clear(r);
      }
      // In about three frames of four the old cursor request is repeated, so drawing must also put
      // the cursor back where it was.
      if (rng() % 4 == 0) {
        visible = rng() % 2;
        cy = static_cast<int>(rng() % SCREEN_ROWS);
        cx = static_cast<int>(rng() % SCREEN_COLS);
      }
      render_frame(r, g.cells, visible, cy, cx);
      m.feed(take(r));
      if (c.no_margin_switch) { // that cell cannot be written: the model keeps its own
        const unsigned char* last = g.cells + SCREEN_BYTES - 2;
        m.cells[SCREEN_ROWS - 1][SCREEN_COLS - 1] = {cp866_to_unicode(last[0]), r->styles[last[1]],
                                                     r->charset.line_drawing[last[0]]};
      }
      expect_shows(m, *r, g, visible, cy, cx);
      // Stops at the first bad frame, since the model carries its state on and later frames would
      // repeat the same error.
      if (HasFailure()) return;
    }
  }
}

} // namespace
