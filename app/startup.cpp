// Start-up and shutdown: the catalog is opened (and locked) before the screen is taken, so that
// a catalog that cannot be had is reported on an ordinary terminal; then the video mode, the
// item tables, the panels' save areas and the first panel.
#include "app/startup.h"
#include "app/tavorn.h"
#include "catalog/box_rename.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_name.h"
#include "commands/catalog_write.h"
#include "commands/command_table.h"
#include "diskette/drive_media.h"
#include "panels/panel_model.h"
#include "platform/console.h"
#include "screen/video.h"
#include "screen/warnings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
unsigned char* p1;
unsigned char* p2;
char* p3;

// Every entry costs one ITEM_STRU in each of the two tables; each table stays within what a
// 64 KB segment held, which is more than any diskette directory or part needs on screen.
long capacity() {
  constexpr long reserve = 51200, max_items = 576;
  long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  long core = (pages > 0 && page > 0 ? pages * page : 1L << 30) - reserve;
  long n = core / (2 * static_cast<long>(sizeof(ITEM_STRU)));
  return n > max_items ? max_items : n;
}

void close_catalog_on_signal() {
  closef(fcfbd);
}

// Opening the catalog for reading and writing would create it; opening it only to read does
// not, so a start that fails early can still name a catalog that is there and cannot be had.
void report_unusable_catalog(const char* name) {
  int fd = openf_read(name);
  if (fd >= 0) {
    closef(fd);
    return;
  }
  std::string why = openf_error();
  if (why != "in use" && why != std::strerror(ENOENT))
    std::fprintf(stderr, "tavorn: cannot open or create the catalog %s: %s\n", name, why.c_str());
}

// A rename of a box or a diskette that a crash left under way is finished before anything is
// shown, so that the panels never show the catalog half renamed.
void finish_rename() {
  if (catalog_read_only(fcfbd) || !rename_pending(fcfbd)) return;
  long changed = 0;
  errno = 0;
  store_written(rename_resume(fcfbd, &changed));
}
} // namespace

// What can be checked comes before anything is created: a start without a usable terminal
// leaves the folder as it was.
int start_tavorn(int* mode) {
  console_on_present(drives_release);
  std::string why;
  if (!console_ready(&why)) {
    std::fprintf(stderr, "tavorn: %s\n", why.c_str());
    report_unusable_catalog("BASE.FBD");
    return 0;
  }
  lbuff = sizeof(FILE_ZAP);
  std::string ambiguous, name = catalog_name(".", "BASE.FBD", &ambiguous);
  fcfbd = name.empty() ? -1 : openf(name.c_str());
  if (fcfbd < 0) {
    why = name.empty() ? ambiguous : openf_error();
    if (why == "in use")
      std::fprintf(stderr, "tavorn: the catalog BASE.FBD is in use by another tavorn\n");
    else
      std::fprintf(stderr, "tavorn: cannot open or create the catalog BASE.FBD: %s\n", why.c_str());
    return 0;
  }
  *mode = init_video(3);
  console_on_signal(close_catalog_on_signal);
  rows = scr_rows();
  size_t save_bytes = static_cast<size_t>(rows + 1) * 80;
  p1 = static_cast<unsigned char*>(std::calloc(save_bytes, 1));
  p2 = static_cast<unsigned char*>(std::calloc(save_bytes, 1));
  p3 = static_cast<char*>(std::malloc(320));
  maxitems = capacity();
  tab[0] = static_cast<ITEM_STRU*>(std::calloc(maxitems, sizeof(ITEM_STRU)));
  tab[1] = static_cast<ITEM_STRU*>(std::calloc(maxitems, sizeof(ITEM_STRU)));
  if (!p1 || !p2 || !p3 || !tab[0] || !tab[1]) console_fatal_stdout("Unsufficient memory usage\n");
  inf[0].saptr = p1;
  inf[1].saptr = p2;
  setcursor(0);
  install_key_bar();
  finish_rename();
  init_inf(1);
  if (long torn = torn_tail_bytes(fcfbd)) warn_torn_catalog(torn);
  if (catalog_read_only(fcfbd)) warn_read_only_catalog();
  return 1;
}

void stop_tavorn(int mode) {
  cls();
  setcursor(1);
  console_on_signal(nullptr);
  closef(fcfbd);
  init_video(static_cast<char>(mode)); // also writes what was kept for standard output
  std::free(tab[0]);
  std::free(tab[1]);
  std::free(p1);
  std::free(p2);
  std::free(p3);
  tab[0] = tab[1] = nullptr;
}
