// Pointer shapes through OSC 22, sent only to terminals known to honour it: xterm 367 and later
// take X cursor-font names; kitty, foot, WezTerm, Ghostty and iTerm2 take CSS names. Elsewhere
// (and inside tmux or screen, which swallow it) nothing is sent and the terminal keeps its own.
#include "platform/terminal_parts.h"

#include <cstdlib>
#include <cstring>

namespace {

enum class Names { none, x11, css };

bool env_is(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

bool env_starts(const char* name, const char* prefix) {
  const char* v = std::getenv(name);
  return v && std::strncmp(v, prefix, std::strlen(prefix)) == 0;
}

// XTERM_VERSION looks like "XTerm(390)".
int xterm_patch() {
  const char* v = std::getenv("XTERM_VERSION");
  const char* open = v ? std::strchr(v, '(') : nullptr;
  return open ? std::atoi(open + 1) : 0;
}

Names detect() {
  if (std::getenv("TMUX") || std::getenv("STY")) return Names::none;
  if (env_is("TERM", "xterm-kitty") || std::getenv("KITTY_WINDOW_ID")) return Names::css;
  if (env_starts("TERM", "foot") || env_is("TERM", "xterm-ghostty")) return Names::css;
  if (env_is("TERM_PROGRAM", "WezTerm") || env_is("TERM_PROGRAM", "ghostty") ||
      env_is("TERM_PROGRAM", "iTerm.app"))
    return Names::css;
  if (xterm_patch() >= 367) return Names::x11;
  return Names::none;
}

Names names() {
  static const Names n = detect();
  return n;
}

constexpr const char* x11_names[5] = {"left_ptr", "hand2", "X_cursor", "sb_up_arrow",
                                      "sb_down_arrow"};
constexpr const char* css_names[5] = {"default", "pointer", "not-allowed", "n-resize", "s-resize"};

} // namespace

const char* term_pointer_name(int n) {
  if (n < 0 || n > 4) n = 0;
  switch (names()) {
  case Names::x11: return x11_names[n];
  case Names::css: return css_names[n];
  default: return nullptr;
  }
}

std::string term_pointer_reset() {
  return names() == Names::none ? "" : "\x1b]22;\x07";
}
