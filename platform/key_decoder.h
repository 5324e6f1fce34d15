// Turns the bytes a terminal sends into PC keyboard words (character code low, scan code high, as
// the keyboard BIOS gives them) and mouse reports. Pure: fed bytes and elapsed milliseconds, it
// keeps no clock. An Esc with nothing after it is given once ESC_QUIET_MS pass in quiet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int ESC_QUIET_MS = 25;

// The wheel comes as a press of its own button, one a notch, with no release.
enum class MouseAction { press, release, motion, wheel_up, wheel_down };

// A mouse report as the terminal sent it. button: 0 left, 1 middle, 2 right; -1 for a release
// that does not say which button (X10 encoding), for motion with no button down and for the
// wheel. row and col are 0-based cells, not clamped to any grid.
struct MouseReport {
  MouseAction action;
  int button;
  int row, col;
};

struct TermInput {
  bool is_mouse;
  uint16_t word; // when !is_mouse
  MouseReport mouse;
};

enum class DecoderSkip { none, csi, string };

struct KeyDecoder {
  std::string pending;                  // the start of a sequence still waiting for its end
  int quiet_ms = 0;                     // time since the last byte arrived
  DecoderSkip skip = DecoderSkip::none; // inside an overlong sequence being thrown away
  bool linux_console = false;           // ESC[23~ and ESC[24~ are Shift+F1 and Shift+F2 there
  // A terminal of an 8-bit set: each byte 80h-FFh is the character high[byte - 80h] (0: none).
  // Otherwise those bytes are read as UTF-8.
  bool eight_bit = false;
  char32_t high[128] = {};
};

// Bytes that arrived together (one read).
void key_decoder_feed(KeyDecoder* d, const unsigned char* bytes, size_t n,
                      std::vector<TermInput>* out);
// ms of quiet passed since the last call; gives a lone Esc (or drops an unfinished sequence)
// once ESC_QUIET_MS have passed.
void key_decoder_elapse(KeyDecoder* d, int ms, std::vector<TermInput>* out);
// How long until key_decoder_elapse would give what is pending; -1 when nothing is.
int key_decoder_due_ms(const KeyDecoder* d);
