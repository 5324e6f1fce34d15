// Giving a panel a new source. The panel model sits below the drive choice, so the choice of
// source, which asks the drive choice and then resets and refills the panel, lives here; so does
// the image changer, which puts another image in a drive and reads it as a drive choice does.
#include "drive_ui/panel_source.h"
#include "diskette/drive_images.h"
#include "drive_ui/drive_choice.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"
#include "platform/system.h"
#include "screen/video.h"

#include <cstring>

namespace {

// The panel lists the catalog ('S') or drive `letter`, at its root, with nothing in it yet.
void set_source(int nt, unsigned char letter) {
  inf[nt].drive = letter;
  inf[nt].nr = letter == 'S' ? rows - 10 : rows - 6;
  reset_panel(nt);
}

void fill_and_show(int nt) {
  fill_buff(nt);
  show_tabl(nt);
  inf[nt].flagm |= PF_CREATED;
}

// The other panel listed the same drive: it lists the new image from its root, with the label
// panel nt read (blank when nt no longer shows the drive), and keeps its flags.
void follow_change(int nt, unsigned char letter) {
  INFO_STRU& other = inf[nt ^ 1];
  if (!(other.flagm & PF_CREATED) || other.drive != letter) return;
  unsigned char flags = other.flagm;
  if (inf[nt].drive == letter)
    std::memcpy(other.label, inf[nt].label, sizeof other.label);
  else
    std::memset(other.label, ' ', sizeof other.label);
  set_source(nt ^ 1, letter);
  fill_buff(nt ^ 1);
  other.flagm = flags;
  if (flags & PF_SHOWN) show_tabl(nt ^ 1);
}

} // namespace

int setn_tabl(int nt) {
  unsigned char letter = choose_drive(nt);
  if (letter == 27) return 0;
  set_source(nt, letter);
  return 1;
}

int create_tabl(int nt) {
  if (!setn_tabl(nt)) return 0;
  fill_and_show(nt);
  return 1;
}

// Cancelled, the focus stays with the panel that had it.
int alt_F(int wnt) {
  if (!create_tabl(wnt)) return (inf[wnt].flagm & PF_ACTIVE) ? wnt : wnt ^ 1;
  return focus_after_show(wnt);
}

// Esc at the retry prompt leaves the new image in the drive, listed as an empty table with a
// blank label, so that the next Ctrl+PgDn goes on past an image that cannot be read.
int change_image(int nt, int step) {
  INFO_STRU& p = inf[nt];
  if (p.drive == 'S' || !(p.flagm & PF_SHOWN)) return nt;
  unsigned char letter = p.drive;
  if (!drive_change_image(letter - 'A', step)) {
    tone(880, 100);
    return nt;
  }
  unsigned char got = read_drive(nt, letter - 'A');
  if (got == 27) {
    std::memset(p.label, ' ', sizeof p.label);
    got = letter;
  }
  set_source(nt, got);
  fill_and_show(nt);
  follow_change(nt, letter);
  activ_tabl(nt);
  return nt;
}
