// PC text attributes as terminal styles, and the SGR bytes between two styles. With 256 colours
// the PC's exact colours come from the fixed part of the palette, so the user's theme does not
// change them; with 8 colours bright foregrounds become bold and bright backgrounds are dropped.
#include "platform/terminal_parts.h"

namespace {

enum class Scheme { mono, eight, sixteen, exact };

// The PC's 16 colours in PC order, as 256-colour palette indices.
constexpr short pc_palette[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                  240, 63, 83, 87, 203, 207, 227, 231};

// PC colour numbers have blue in bit 0 and red in bit 2; ANSI colours the other way round.
short ansi_color(int pc) {
  return static_cast<short>(((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8));
}

Scheme scheme(const TermCaps& c) {
  if (c.setaf.empty() || c.setab.empty()) return Scheme::mono;
  if (c.colors >= 256) return Scheme::exact;
  if (c.colors >= 16) return Scheme::sixteen;
  if (c.colors >= 8) return Scheme::eight;
  return Scheme::mono;
}

bool is_csi_m(const std::string& s, size_t at, size_t* end) {
  if (s.compare(at, 2, "\x1b[") != 0) return false;
  size_t i = at + 2;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';' || s[i] == ':')) i++;
  if (i >= s.size() || s[i] != 'm') return false;
  *end = i + 1;
  return true;
}

// Character-set choices (ESC ( B) and shifts (SI) do not touch the SGR state, so they may go
// ahead of the SGR sequences that are merged round them.
bool is_charset(const std::string& s, size_t at, size_t* end) {
  unsigned char c = static_cast<unsigned char>(s[at]);
  if (c < 0x20 && c != 0x1b) return *end = at + 1, true;
  if (c == 0x1b && at + 2 < s.size() && (s[at + 1] == '(' || s[at + 1] == ')'))
    return *end = at + 3, true;
  return false;
}

// Runs of SGR sequences become one: "ESC[38;5;16m ESC[48;5;19m" is sent as "ESC[38;5;16;48;5;19m".
void merge_sgr(const std::string& s, std::string* out) {
  std::string params;
  bool pending = false;
  auto flush = [&] {
    if (pending) *out += "\x1b[" + params + "m";
    params.clear();
    pending = false;
  };
  for (size_t at = 0, end = 0; at < s.size(); at = end) {
    if (is_csi_m(s, at, &end)) {
      std::string p = s.substr(at + 2, end - 1 - (at + 2));
      if (pending) params += ';';
      params += p.empty() ? "0" : p;
      pending = true;
    } else if (is_charset(s, at, &end)) {
      out->append(s, at, end - at);
    } else {
      flush();
      end = at + 1;
      out->push_back(s[at]);
    }
  }
  flush();
}

} // namespace

TermStyle term_style(const TermCaps& caps, unsigned char attr) {
  int fg = attr & 15, bg = attr >> 4;
  TermStyle t;
  switch (scheme(caps)) {
  case Scheme::exact:
    t.fg = pc_palette[fg];
    t.bg = pc_palette[bg];
    break;
  case Scheme::sixteen:
    t.fg = ansi_color(fg);
    t.bg = ansi_color(bg);
    break;
  case Scheme::eight:
    // Black on black, which cannot be read anyway, is the terminal's default colours.
    t.bold = fg & 8;
    if ((fg & 7) != 0 || (bg & 7) != 0) {
      t.fg = ansi_color(fg & 7);
      t.bg = ansi_color(bg & 7);
    }
    break;
  case Scheme::mono:
    t.bold = fg & 8;
    t.reverse = (bg & 7) > (fg & 7);
    break;
  }
  return t;
}

bool term_sgr(const TermCaps& c, const TermStyle* from, const TermStyle& to, std::string* out) {
  TermStyle now = from ? *from : TermStyle{};
  bool to_default = (to.fg < 0 && now.fg >= 0) || (to.bg < 0 && now.bg >= 0);
  // Bold and reverse end only with a full reset, as do default colours without op.
  bool reset = !from || (now.bold && !to.bold) || (now.reverse && !to.reverse) ||
               (to_default && c.op.empty());
  std::string s;
  if (reset) {
    s += c.sgr0;
    now = TermStyle{};
  }
  if (to.bold && !now.bold) s += c.bold;
  if (to.reverse && !now.reverse) s += c.rev;
  if ((to.fg < 0 && now.fg >= 0) || (to.bg < 0 && now.bg >= 0)) {
    s += c.op;
    now.fg = now.bg = -1;
  }
  if (to.fg != now.fg) s += term_param(c.setaf, to.fg);
  if (to.bg != now.bg) s += term_param(c.setab, to.bg);
  merge_sgr(s, out);
  return reset && !c.sgr0.empty();
}
