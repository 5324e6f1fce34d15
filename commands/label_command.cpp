// F2, Label: the label of the diskette a DISK table lists is created, edited or deleted, and
// every item of the table takes its new box and disk, as the copies made from it next will.
// Inside an archive the diskette takes no write, as a write-protected one.
#include "commands/command_panels.h"
#include "commands/commands.h"
#include "diskette/drives.h"
#include "diskette/volume_label.h"
#include "panels/archive_view.h"
#include "screen/warnings.h"

#include <cstring>

void key_f2(int nt) {
  INFO_STRU& p = inf[nt];
  if (is_base(nt)) {
    message(4);
    return;
  }
  // Inside an archive the diskette is read as through a write-protect tab: the label stays.
  bool protect = inside_archive(nt);
  if (protect) drive_write_protect(p.drive - 'A', true);
  work_disk_label(nt, p.drive - 'A');
  if (protect) drive_write_protect(p.drive - 'A', false);
  for (int i = 0; i < p.load; i++) {
    std::memcpy(tab[nt][i].box, p.label, 6);
    std::memcpy(tab[nt][i].disk, p.label + 6, 5);
  }
}
