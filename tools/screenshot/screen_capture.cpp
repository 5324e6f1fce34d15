// The screenshot's camera: runs a program in an 80 x 25 pseudo-terminal, as the end-to-end tests
// do, plays the steps read from standard input, and writes the screen as the PC held it: 4000
// bytes of code page 866 character and PC attribute, row by row (a .BIN text screen).
//
// Steps, one a line: "key NAME" (a key as the tests name them: F5, Alt+F1, Enter, Down, ...),
// "type TEXT" (the bytes of TEXT), "wait TEXT" (until the screen shows TEXT), "settle".
#include "base/cp866.h"
#include "tests/e2e/vterm_terminal.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A cell's character in code page 866 and its colours as a PC attribute; a colour outside the
// PC's sixteen shows as the screen's ordinary grey on black.
void put_cell(const VtCell& c, std::string& out) {
  char32_t u = ' ';
  const auto* p = reinterpret_cast<const unsigned char*>(c.text.data());
  if (utf8_decode(p, c.text.size(), &u) <= 0) u = ' ';
  int ch = unicode_to_cp866(u);
  int attr = pc_attr(c);
  out.push_back(static_cast<char>(ch < 0 ? '?' : ch));
  out.push_back(static_cast<char>(attr < 0 ? 0x07 : attr));
}

bool play(VtermTerminal& t, const std::string& step) {
  size_t blank = step.find(' ');
  std::string verb = step.substr(0, blank),
              arg = blank == std::string::npos ? "" : step.substr(blank + 1);
  if (verb == "key") {
    t.send_key(arg);
  } else if (verb == "type") {
    t.send(arg);
  } else if (verb == "wait") {
    if (!t.wait_for_text(arg, 5000)) {
      std::fprintf(stderr, "screen-capture: never saw \"%s\"\n%s", arg.c_str(),
                   describe_screen(t).c_str());
      return false;
    }
  } else if (verb == "settle") {
    t.settle(200);
  } else if (!verb.empty() && verb[0] != '#') {
    std::fprintf(stderr, "screen-capture: unknown step \"%s\"\n", step.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: screen-capture OUT.bin FOLDER PROGRAM [ARGS...] < steps\n");
    return 2;
  }
  TermOptions opt;
  opt.cwd = argv[2];
  VtermTerminal t(std::vector<std::string>(argv + 3, argv + argc), opt);
  for (std::string step; std::getline(std::cin, step);)
    if (!play(t, step)) return 1;
  t.settle(200);
  std::string screen;
  for (int row = 0; row < 25; row++)
    for (int col = 0; col < 80; col++) put_cell(t.cell(row, col), screen);
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(screen.data(), 1, screen.size(), f) != screen.size() || std::fclose(f)) {
    std::fprintf(stderr, "screen-capture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
