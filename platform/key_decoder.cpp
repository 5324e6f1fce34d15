// The terminal's input bytes as PC keyboard words: one table of escape sequences (every form
// xterm, tmux, screen, rxvt and the Linux console send), the US layout's scan codes for ASCII,
// the Russian layout's for Cyrillic (in UTF-8 or an 8-bit set), and the xterm mouse reports.
#include "platform/key_decoder.h"
#include "base/cp866.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The keys that arrive as escape sequences.
enum Key : uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  HOME,
  UP,
  PGUP,
  LEFT,
  CENTER,
  RIGHT,
  END,
  DOWN,
  PGDN,
  INS,
  DEL,
  BACKTAB,
  KP_ENTER,
  KP_STAR,
  KP_PLUS,
  KP_COMMA,
  KP_MINUS,
  KP_DOT,
  KP_SLASH,
  KP_EQUAL,
  KP_0,
  KP_1,
  KP_2,
  KP_3,
  KP_4,
  KP_5,
  KP_6,
  KP_7,
  KP_8,
  KP_9,
  KEY_COUNT
};

// The keyboard word of each key alone and with Shift, Ctrl and Alt.
struct KeyWords {
  uint16_t plain, shift, ctrl, alt;
};

constexpr std::array<KeyWords, KEY_COUNT> key_words = {{
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},
    {0x8500, 0x8700, 0x8900, 0x8B00}, {0x8600, 0x8800, 0x8A00, 0x8C00},
    {0x4700, 0x4700, 0x7700, 0x9700}, // Home
    {0x4800, 0x4800, 0x8D00, 0x9800}, // Up
    {0x4900, 0x4900, 0x8400, 0x9900}, // PgUp
    {0x4B00, 0x4B00, 0x7300, 0x9B00}, // Left
    {0x4C00, 0x4C00, 0x8F00, 0x4C00}, // keypad 5
    {0x4D00, 0x4D00, 0x7400, 0x9D00}, // Right
    {0x4F00, 0x4F00, 0x7500, 0x9F00}, // End
    {0x5000, 0x5000, 0x9100, 0xA000}, // Down
    {0x5100, 0x5100, 0x7600, 0xA100}, // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200}, // Ins
    {0x5300, 0x5300, 0x9300, 0xA300}, // Del
    {0x0F00, 0x0F00, 0x9400, 0xA500}, // Shift+Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0xA600}, // keypad Enter
    {0x372A, 0x372A, 0x9600, 0x3700}, {0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {0x332C, 0x332C, 0x332C, 0x332C}, {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {0x532E, 0x532E, 0x532E, 0x532E}, {0x352F, 0x352F, 0x9500, 0xA400},
    {0x0D3D, 0x0D3D, 0x0D3D, 0x0D3D}, {0x5230, 0x5230, 0x5230, 0x5230},
    {0x4F31, 0x4F31, 0x4F31, 0x4F31}, {0x5032, 0x5032, 0x5032, 0x5032},
    {0x5133, 0x5133, 0x5133, 0x5133}, {0x4B34, 0x4B34, 0x4B34, 0x4B34},
    {0x4C35, 0x4C35, 0x4C35, 0x4C35}, {0x4D36, 0x4D36, 0x4D36, 0x4D36},
    {0x4737, 0x4737, 0x4737, 0x4737}, {0x4838, 0x4838, 0x4838, 0x4838},
    {0x4939, 0x4939, 0x4939, 0x4939},
}};

// Modifier bits as xterm numbers them (its parameter minus 1).
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_META = 8;

// A sequence without its modifier parameter: "[" or "O" and the final byte, or "[N~" for the
// keys numbered with a tilde. mods are implied by the form itself (rxvt's shifted arrows).
struct SequenceKey {
  const char* form;
  Key key;
  int mods;
};

constexpr SequenceKey sequences[] = {
    {"OP", F1, 0},
    {"[P", F1, 0},
    {"[11~", F1, 0},
    {"[[A", F1, 0},
    {"OQ", F2, 0},
    {"[Q", F2, 0},
    {"[12~", F2, 0},
    {"[[B", F2, 0},
    {"OR", F3, 0},
    {"[R", F3, 0},
    {"[13~", F3, 0},
    {"[[C", F3, 0},
    {"OS", F4, 0},
    {"[S", F4, 0},
    {"[14~", F4, 0},
    {"[[D", F4, 0},
    {"[15~", F5, 0},
    {"[[E", F5, 0},
    {"[17~", F6, 0},
    {"[18~", F7, 0},
    {"[19~", F8, 0},
    {"[20~", F9, 0},
    {"[21~", F10, 0},
    {"[23~", F11, 0},
    {"[24~", F12, 0},
    // Shift+F3..F10 of the Linux console and rxvt.
    {"[25~", F3, MOD_SHIFT},
    {"[26~", F4, MOD_SHIFT},
    {"[28~", F5, MOD_SHIFT},
    {"[29~", F6, MOD_SHIFT},
    {"[31~", F7, MOD_SHIFT},
    {"[32~", F8, MOD_SHIFT},
    {"[33~", F9, MOD_SHIFT},
    {"[34~", F10, MOD_SHIFT},
    {"[A", UP, 0},
    {"OA", UP, 0},
    {"[B", DOWN, 0},
    {"OB", DOWN, 0},
    {"[C", RIGHT, 0},
    {"OC", RIGHT, 0},
    {"[D", LEFT, 0},
    {"OD", LEFT, 0},
    {"[a", UP, MOD_SHIFT},
    {"[b", DOWN, MOD_SHIFT},
    {"[c", RIGHT, MOD_SHIFT},
    {"[d", LEFT, MOD_SHIFT},
    {"Oa", UP, MOD_CTRL},
    {"Ob", DOWN, MOD_CTRL},
    {"Oc", RIGHT, MOD_CTRL},
    {"Od", LEFT, MOD_CTRL},
    {"[H", HOME, 0},
    {"OH", HOME, 0},
    {"[1~", HOME, 0},
    {"[7~", HOME, 0},
    {"[F", END, 0},
    {"OF", END, 0},
    {"[4~", END, 0},
    {"[8~", END, 0},
    {"[2~", INS, 0},
    {"[3~", DEL, 0},
    {"[5~", PGUP, 0},
    {"[6~", PGDN, 0},
    {"[E", CENTER, 0},
    {"OE", CENTER, 0},
    {"[G", CENTER, 0},
    {"[Z", BACKTAB, 0},
    {"OM", KP_ENTER, 0},
    {"Oj", KP_STAR, 0},
    {"Ok", KP_PLUS, 0},
    {"Ol", KP_COMMA, 0},
    {"Om", KP_MINUS, 0},
    {"On", KP_DOT, 0},
    {"Oo", KP_SLASH, 0},
    {"OX", KP_EQUAL, 0},
    {"Op", KP_0, 0},
    {"Oq", KP_1, 0},
    {"Or", KP_2, 0},
    {"Os", KP_3, 0},
    {"Ot", KP_4, 0},
    {"Ou", KP_5, 0},
    {"Ov", KP_6, 0},
    {"Ow", KP_7, 0},
    {"Ox", KP_8, 0},
    {"Oy", KP_9, 0},
};

uint16_t key_word(Key k, int mods) {
  const KeyWords& w = key_words[k];
  if (mods & (MOD_ALT | MOD_META)) return w.alt;
  if (mods & MOD_CTRL) return w.ctrl;
  if (mods & MOD_SHIFT) return w.shift;
  return w.plain;
}

// US-layout scan codes of the printable ASCII characters 20h..7Eh.
constexpr unsigned char ascii_scans[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
};

unsigned char ascii_scan(unsigned char c) {
  return ascii_scans[c - 0x20];
}

// Scan codes of the Russian layout's keys, for а..я (0430h..044Fh; А..Я use the same).
constexpr unsigned char cyrillic_scans[32] = {
    0x21, 0x33, 0x20, 0x16, 0x26, 0x14, 0x27, 0x19, 0x30, 0x10, 0x13, 0x25, 0x2F, 0x15, 0x24, 0x22,
    0x23, 0x2E, 0x31, 0x12, 0x1E, 0x1A, 0x11, 0x2D, 0x17, 0x18, 0x1B, 0x1F, 0x32, 0x28, 0x34, 0x2C,
};

unsigned char unicode_scan(char32_t u) {
  if (u >= 0x430 && u <= 0x44F) return cyrillic_scans[u - 0x430];
  if (u >= 0x410 && u <= 0x42F) return cyrillic_scans[u - 0x410];
  if (u == 0x451 || u == 0x401) return 0x29; // ё sits on the ` key
  if (u == 0x2116) return 0x04;              // № is Shift+3
  return 0;
}

// Control characters: Ctrl with a letter gives 1..26 with the letter's scan code; the three
// that are also keys of their own (Backspace, Tab, Enter) come as those keys.
uint16_t control_word(unsigned char c) {
  switch (c) {
  case 0x00: return 0x0300;
  case 0x08: return 0x0E08;
  case 0x09: return 0x0F09;
  case 0x0D: return 0x1C0D;
  case 0x1C: return 0x2B1C;
  case 0x1D: return 0x1B1D;
  case 0x1E: return 0x071E;
  case 0x1F: return 0x0C1F;
  default: return static_cast<uint16_t>(ascii_scan(static_cast<unsigned char>(c + 0x60)) << 8 | c);
  }
}

// Alt with a printable character: character code 0 and the key's scan code.
uint16_t alt_word(unsigned char c) {
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  return static_cast<uint16_t>(ascii_scan(c) << 8);
}

// One decoding step: how many bytes it used (0: the sequence is not complete yet) and what it
// gave, if anything.
struct Step {
  size_t used;
  bool emit;
  TermInput in;
  DecoderSkip skip;
};

constexpr Step need_more{0, false, {}, DecoderSkip::none};
constexpr size_t MAX_SEQUENCE = 64; // longer control sequences are thrown away as they come
constexpr size_t MAX_STRING = 512;  // the same for OSC, DCS and APC strings

Step key(size_t used, uint16_t word) {
  return {used, true, {false, word, {}}, DecoderSkip::none};
}
Step swallow(size_t used) {
  return {used, false, {}, DecoderSkip::none};
}
Step mouse(size_t used, MouseAction a, int button, int row, int col) {
  return {used, true, {true, 0, {a, button, row, col}}, DecoderSkip::none};
}

bool is_final(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

// One character of the terminal's set at p: its bytes (0 when they end before it does) and its
// Unicode value, 0 when the bytes are no character.
long char_at(const KeyDecoder* d, const unsigned char* p, size_t n, char32_t* u) {
  if (d->eight_bit) {
    if (n == 0) return 0;
    *u = p[0] < 0x80 ? p[0] : d->high[p[0] - 0x80];
    return 1;
  }
  long len = utf8_decode(p, n, u);
  if (len < 0) *u = 0;
  return len;
}

Step unicode_step(const KeyDecoder* d, const unsigned char* p, size_t n) {
  char32_t u = 0;
  long len = char_at(d, p, n, &u);
  if (len == 0) return need_more;
  if (len < 0) return swallow(1);
  int c = u ? unicode_to_cp866(u) : -1;
  if (c < 0) return swallow(static_cast<size_t>(len));
  return key(static_cast<size_t>(len), static_cast<uint16_t>(unicode_scan(u) << 8 | c));
}

const SequenceKey* find_sequence(const char* form) {
  for (const SequenceKey& s : sequences)
    if (std::strcmp(form, s.form) == 0) return &s;
  return nullptr;
}

// A sequence's form: the introducer ("[", "[[" or "O"), a number when there is one, and the final
// byte ('~' for all the numbered keys).
struct Form {
  char text[16];
};

Form form_of(const char* intro, int number, char final) {
  Form f;
  if (number >= 0)
    std::snprintf(f.text, sizeof f.text, "%s%d%c", intro, number, final);
  else
    std::snprintf(f.text, sizeof f.text, "%s%c", intro, final);
  return f;
}

Step sequence_key(size_t used, const Form& f, int mods, bool linux_console) {
  const char* form = f.text;
  bool f23 = std::strcmp(form, "[23~") == 0, f24 = std::strcmp(form, "[24~") == 0;
  if (linux_console && (f23 || f24)) return key(used, key_word(f23 ? F1 : F2, MOD_SHIFT));
  const SequenceKey* s = find_sequence(form);
  if (!s) return swallow(used);
  return key(used, key_word(s->key, mods | s->mods));
}

// Splits "1;5" into numbers; false when the text holds anything but digits and semicolons.
bool parse_numbers(const unsigned char* p, size_t n, int* nums, int* count, int max) {
  *count = 0;
  long v = -1;
  for (size_t i = 0; i <= n; i++) {
    if (i == n || p[i] == ';') {
      if (*count == max) return false;
      nums[(*count)++] = v < 0 ? -1 : static_cast<int>(v);
      v = -1;
    } else if (p[i] >= '0' && p[i] <= '9') {
      v = (v < 0 ? 0 : v) * 10 + (p[i] - '0');
      if (v > 100000) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The wheel: button 64 up, 65 down (66 and 67, the sideways wheel, mean nothing here), with
// Shift, Alt and Ctrl added as for the buttons.
Step wheel(size_t used, int b, int row, int col) {
  if (b & 2) return swallow(used);
  return mouse(used, b & 1 ? MouseAction::wheel_down : MouseAction::wheel_up, -1, row, col);
}

// ESC [ < b ; x ; y M (press or motion) or m (release); x and y 1-based.
Step sgr_mouse(size_t used, const unsigned char* body, size_t n, unsigned char final) {
  int v[3], count;
  if (!parse_numbers(body, n, v, &count, 3) || count != 3 || v[0] < 0 || v[1] < 0 || v[2] < 0)
    return swallow(used);
  int b = v[0];
  if (b & 128) return swallow(used); // buttons 8 to 11: the PC mouse had none
  if (b & 64) return final == 'm' ? swallow(used) : wheel(used, b, v[2] - 1, v[1] - 1);
  int button = b & 3;
  if (final == 'm')
    return mouse(used, MouseAction::release, button == 3 ? -1 : button, v[2] - 1, v[1] - 1);
  if (b & 32)
    return mouse(used, MouseAction::motion, button == 3 ? -1 : button, v[2] - 1, v[1] - 1);
  if (button == 3) return swallow(used);
  return mouse(used, MouseAction::press, button, v[2] - 1, v[1] - 1);
}

// ESC [ M b x y, each byte 32 more than its value, x and y 1-based.
Step x10_mouse(const unsigned char* p) {
  int b = p[3] - 32, col = p[4] - 33, row = p[5] - 33;
  if (b & 128) return swallow(6);
  if (b & 64) return wheel(6, b, row, col);
  if (b & 32) return mouse(6, MouseAction::motion, (b & 3) == 3 ? -1 : b & 3, row, col);
  if ((b & 3) == 3) return mouse(6, MouseAction::release, -1, row, col);
  return mouse(6, MouseAction::press, b & 3, row, col);
}

// A complete CSI sequence: body holds the bytes between ESC [ and the final byte.
Step csi_sequence(size_t used, const unsigned char* body, size_t n, unsigned char final,
                  int extra_mods, bool linux_console) {
  if (n > 0 && body[0] == '<' && (final == 'M' || final == 'm'))
    return sgr_mouse(used, body + 1, n - 1, final);
  int v[2] = {-1, -1}, count = 0;
  if (n > 0 && !parse_numbers(body, n, v, &count, 2)) return swallow(used);
  int mods = extra_mods;
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (v[0] < 0) return swallow(used);
    if (final == '~' && count == 2 && v[1] > 0) mods |= v[1] - 1;
    if (final == '^' || final == '@') mods |= MOD_CTRL;
    if (final == '$' || final == '@') mods |= MOD_SHIFT;
    return sequence_key(used, form_of("[", v[0], '~'), mods, linux_console);
  }
  if (count == 2 && v[1] > 0)
    mods |= v[1] - 1;
  else if (count == 1 && v[0] != 1 && v[0] != -1)
    return swallow(used);
  return sequence_key(used, form_of("[", -1, static_cast<char>(final)), mods, linux_console);
}

Step parse_csi(const unsigned char* p, size_t n, int extra_mods, bool linux_console) {
  if (n < 3) return need_more;
  if (p[2] == '[') { // the Linux console's F1..F5
    if (n < 4) return need_more;
    if (!is_final(p[3])) return swallow(3);
    return sequence_key(4, form_of("[[", -1, static_cast<char>(p[3])), extra_mods, linux_console);
  }
  if (p[2] == 'M') {
    if (n < 6) return need_more;
    return x10_mouse(p);
  }
  size_t i = 2;
  bool digits_only = true;
  while (i < n && p[i] >= 0x20 && p[i] <= 0x3F) {
    if (p[i] == '$' && digits_only && i > 2) break; // rxvt's Shift form, ESC [ 13 $
    digits_only = digits_only && p[i] >= '0' && p[i] <= '9';
    if (++i - 2 > MAX_SEQUENCE) return {i, false, {}, DecoderSkip::csi};
  }
  if (i == n) return need_more;
  if (!is_final(p[i]) && p[i] != '$')
    return swallow(i); // cut short by another control: drop what came
  return csi_sequence(i + 1, p + 2, i - 2, p[i], extra_mods, linux_console);
}

Step parse_ss3(const unsigned char* p, size_t n, int extra_mods) {
  size_t i = 2;
  while (i < n && p[i] >= '0' && p[i] <= '9' && i < 6) i++;
  if (i == n) return need_more;
  if (!is_final(p[i])) return i == 2 ? key(2, alt_word('O')) : swallow(i);
  int mods = extra_mods;
  int number = 0;
  for (size_t k = 2; k < i; k++) number = number * 10 + (p[k] - '0');
  if (i > 2 && number > 0) mods |= number - 1;
  return sequence_key(i + 1, form_of("O", -1, static_cast<char>(p[i])), mods, false);
}

// OSC, DCS and APC strings, ended by BEL or ESC \.
Step parse_string(const unsigned char* p, size_t n) {
  for (size_t i = 2; i < n; i++) {
    if (p[i] == 0x07) return swallow(i + 1);
    if (p[i] == 0x1B) {
      if (i + 1 == n) return need_more;
      return swallow(p[i + 1] == '\\' ? i + 2 : i);
    }
    if (i > MAX_STRING) return {i, false, {}, DecoderSkip::string};
  }
  return need_more;
}

Step parse_escape(const unsigned char* p, size_t n, int extra_mods, bool linux_console) {
  if (n < 2) return need_more;
  unsigned char c = p[1];
  if (c == '[') return parse_csi(p, n, extra_mods, linux_console);
  if (c == 'O') return parse_ss3(p, n, extra_mods);
  if (c == ']' || c == 'P' || c == '_') return parse_string(p, n);
  if (c == '\\') return swallow(2); // a string terminator whose string was already dropped
  if (c == 0x1B) {
    if (n < 3) return need_more;
    if (p[2] != '[' && p[2] != 'O') return key(1, 0x011B);
    Step s = parse_escape(p + 1, n - 1, MOD_ALT, linux_console);
    if (s.used == 0) return need_more;
    s.used += 1;
    return s;
  }
  if (c >= '1' && c <= '9') return key(2, key_words[F1 + (c - '1')].plain);
  if (c == '0') return key(2, key_words[F10].plain);
  if (c >= 0x20 && c < 0x7F) return key(2, alt_word(c));
  if (c == 0x7F || c == 0x08) return key(2, 0x0E00);
  if (c == 0x0D) return key(2, 0x1C00);
  if (c == 0x09) return key(2, 0xA500);
  return key(1, 0x011B); // Esc, then the control character on its own
}

// Alt with a Cyrillic letter: character 0 and the key's scan code.
Step alt_character(const KeyDecoder* d, const unsigned char* p, size_t n) {
  char32_t u = 0;
  long len = char_at(d, p + 1, n - 1, &u);
  if (len == 0) return need_more;
  if (len < 0 || u == 0) return key(1, 0x011B);
  unsigned char scan = unicode_scan(u);
  if (scan == 0) return swallow(1 + static_cast<size_t>(len));
  return key(1 + static_cast<size_t>(len), static_cast<uint16_t>(scan << 8));
}

Step parse_at(const KeyDecoder* d, const unsigned char* p, size_t n) {
  unsigned char c = p[0];
  if (c == 0x1B && n >= 2 && p[1] >= 0x80) return alt_character(d, p, n);
  if (c == 0x1B) return parse_escape(p, n, 0, d->linux_console);
  if (c < 0x20) return key(1, control_word(c));
  if (c == 0x7F) return key(1, 0x0E08);
  if (c < 0x7F) return key(1, static_cast<uint16_t>(ascii_scan(c) << 8 | c));
  return unicode_step(d, p, n);
}

// Bytes of an overlong sequence that is being dropped; ends the skip where the sequence ends.
size_t skip_bytes(KeyDecoder* d, const unsigned char* p, size_t n) {
  size_t i = 0;
  if (d->skip == DecoderSkip::csi) {
    while (i < n && p[i] >= 0x20 && p[i] <= 0x3F) i++;
    if (i < n) {
      if (is_final(p[i])) i++;
      d->skip = DecoderSkip::none;
    }
  } else {
    while (i < n && p[i] != 0x07 && p[i] != 0x1B) i++;
    if (i < n) {
      if (p[i] == 0x07) i++;
      d->skip = DecoderSkip::none;
    }
  }
  return i;
}

void decode_pending(KeyDecoder* d, std::vector<TermInput>* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(d->pending.data());
  size_t n = d->pending.size(), at = 0;
  while (at < n) {
    if (d->skip != DecoderSkip::none) {
      at += skip_bytes(d, p + at, n - at);
      continue;
    }
    Step s = parse_at(d, p + at, n - at);
    if (s.used == 0) break;
    at += s.used;
    d->skip = s.skip;
    if (s.emit) out->push_back(s.in);
  }
  d->pending.erase(0, at);
}

// What the unfinished bytes meant once nothing followed them: Esc, Esc Esc, or Alt with the
// character that could have begun a sequence (ESC [, ESC O); anything longer is dropped.
void flush_pending(KeyDecoder* d, std::vector<TermInput>* out) {
  const std::string& p = d->pending;
  auto push = [out](uint16_t w) { out->push_back({false, w, {}}); };
  if (!p.empty() && p[0] == '\x1b') {
    size_t n = p.size();
    unsigned char last = static_cast<unsigned char>(p[n - 1]);
    if (n == 1)
      push(0x011B);
    else if (n == 2 && last == 0x1B)
      push(0x011B), push(0x011B);
    else if (n == 2 && last >= 0x20 && last < 0x7F)
      push(alt_word(last));
    else if (n == 3 && p[1] == '\x1b' && last >= 0x20 && last < 0x7F)
      push(0x011B), push(alt_word(last));
  }
  d->pending.clear();
  d->skip = DecoderSkip::none;
}

} // namespace

void key_decoder_feed(KeyDecoder* d, const unsigned char* bytes, size_t n,
                      std::vector<TermInput>* out) {
  if (n == 0) return;
  d->quiet_ms = 0;
  d->pending.append(reinterpret_cast<const char*>(bytes), n);
  decode_pending(d, out);
  // Two Escs that end a read are two Escs (a double tap, or a terminal that sends Esc Esc): a
  // terminal sends Alt with a sequence, ESC ESC [ ..., in one write, never cut after the Escs.
  if (n >= 2 && bytes[n - 2] == 0x1B && bytes[n - 1] == 0x1B && d->pending == "\x1b\x1b")
    flush_pending(d, out);
}

void key_decoder_elapse(KeyDecoder* d, int ms, std::vector<TermInput>* out) {
  if (ms > 0) d->quiet_ms = d->quiet_ms > 1000000 ? d->quiet_ms : d->quiet_ms + ms;
  if (d->quiet_ms < ESC_QUIET_MS) return;
  if (!d->pending.empty() || d->skip != DecoderSkip::none) flush_pending(d, out);
}

int key_decoder_due_ms(const KeyDecoder* d) {
  if (d->pending.empty()) return -1;
  return d->quiet_ms >= ESC_QUIET_MS ? 0 : ESC_QUIET_MS - d->quiet_ms;
}
