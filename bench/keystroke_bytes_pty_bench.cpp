// Bytes the real tavorn sends to an 80 x 25 terminal for one Down within a page, for a page
// scroll (PgDn) and for the first screen, read through libvterm in a pseudo-terminal. Goal: a
// Down within a page costs no more than the two items and the info line need (under 150 bytes).
#include "tests/e2e/vterm_terminal.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A catalog of 100 files at the root, made with the catalog tool.
bool make_catalog(const ScratchDir& dir) {
  std::ofstream csv(dir.file("items.csv"));
  csv << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n";
  for (int k = 1; k <= 100; k++)
    csv << ",FILE"
        << (k < 10    ? "00"
            : k < 100 ? "0"
                      : "")
        << k << ",DAT,file,1995-03-14,10:20:30," << 1000 * k << ",BOX1,D" << k << ",1,note " << k
        << "\n";
  csv.close();
  std::string cmd = "cd '" + dir.path + "' && '" TAVORN_FBD_BIN "' load items.csv BASE.FBD";
  return std::system(cmd.c_str()) == 0;
}

// Bytes written for one key once the program has gone quiet again.
size_t bytes_for(VtermTerminal& t, const char* key) {
  t.settle(150);
  size_t before = t.bytes_read;
  t.send_key(key);
  t.settle(150);
  return t.bytes_read - before;
}

} // namespace

int main() {
  ScratchDir dir;
  if (!make_catalog(dir)) {
    std::fprintf(stderr, "could not make the catalog\n");
    return 1;
  }
  TermOptions opt;
  opt.cwd = dir.path;
  VtermTerminal t({TAVORN_BIN}, opt);
  if (!t.wait_for_text("10Quit")) {
    std::fprintf(stderr, "tavorn did not start:\n%s", describe_screen(t).c_str());
    return 1;
  }
  t.settle(200);
  size_t first = t.bytes_read;
  size_t down = bytes_for(t, "Down");
  size_t down2 = bytes_for(t, "Down");
  size_t pgdn = bytes_for(t, "PgDn");
  size_t right = bytes_for(t, "Right");
  t.send_key("F10");
  t.send_key("Enter");
  t.wait_exit();
  std::printf("first screen         %6zu bytes\n", first);
  std::printf("Down within a page   %6zu bytes, then %zu (goal < 150)\n", down, down2);
  std::printf("Right within a page  %6zu bytes\n", right);
  std::printf("PgDn (page scroll)   %6zu bytes\n", pgdn);
  return down < 150 && down2 < 150 ? 0 : 1;
}
