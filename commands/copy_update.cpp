// The diskette's identity in Copy and the Update of its own part. A file of the DISK table is
// the same item as a record of the part when name and extension match; it is changed when its
// kind, date, time or size differ. Records of other diskettes in the part are never touched.
#include "commands/copy_update.h"
#include "catalog/catalog_file.h"
#include "catalog/disk_identity_read.h"
#include "catalog/part_name.h"
#include "commands/catalog_write.h"
#include "commands/command_panels.h"
#include "panels/panel_model.h"
#include "screen/choices.h"
#include "screen/palette.h"
#include "screen/windows.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string text_of(const char* f, int width) {
  std::string s(f, static_cast<size_t>(width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool of_diskette(const FILE_ZAP& r, const char* label) {
  return std::memcmp(r.box, label, 6) == 0 && std::memcmp(r.disk, label + 6, 5) == 0;
}

bool same_item(const FILE_ZAP& r, const ITEM_STRU& it) {
  return std::memcmp(r.name, it.name, 8) == 0 && std::memcmp(r.ext, it.ext, 3) == 0;
}

bool item_changed(const FILE_ZAP& r, const ITEM_STRU& it) {
  return r.attr != it.attr || r.date.w != it.date.w || r.time.w != it.time.w || r.size != it.size;
}

// What Update would do: the table's files new or changed, the part's records of the diskette
// gone, and how many stay as they are.
struct UPDATE_PLAN {
  std::vector<int> fresh, changed; // items of the table
  std::vector<FILE_ZAP> gone;      // records of the part
  long same = 0;
};

void plan_update(int nt, int ant, UPDATE_PLAN* u) {
  std::vector<FILE_ZAP> part;
  PART_SCAN w;
  part_open(&w, fcfbd, inf[ant].path);
  FILE_ZAP r;
  while (part_next(&w, &r)) part.push_back(r);
  std::vector<bool> seen(part.size(), false);
  for (int i = 0; i < inf[nt].load; i++) {
    const ITEM_STRU& it = tab[nt][i];
    if (it.attr == ATTR_PART) continue;
    size_t k = 0;
    while (k < part.size() && !same_item(part[k], it)) k++;
    if (k == part.size()) {
      u->fresh.push_back(i);
      continue;
    }
    seen[k] = true;
    if (!of_diskette(part[k], inf[nt].label)) continue; // another diskette's: left alone
    if (item_changed(part[k], it))
      u->changed.push_back(i);
    else
      u->same++;
  }
  for (size_t k = 0; k < part.size(); k++)
    if (!seen[k] && part[k].attr != ATTR_PART && of_diskette(part[k], inf[nt].label))
      u->gone.push_back(part[k]);
}

bool ask_update(int nt, const UPDATE_PLAN& u) {
  WINDW ws = msg_window(5, 1, ATTR_WHITE);
  std::string disk = text_of(inf[nt].label, 6) + " " + text_of(inf[nt].label + 6, 5);
  draw_msg(&ws,
           " Update \nUpdate the part with the diskette %s:\n%zu new, %zu changed, %zu "
           "removed, %ld unchanged\n%20c\n",
           disk.c_str(), u.fresh.size(), u.changed.size(), u.gone.size(), u.same, ' ');
  const char* buttons[] = {" Update ", " Cancel ", ""};
  int chc = get_chc(&ws, buttons, ATTR_WHITE);
  clear_msg(&ws);
  return chc == 0;
}

int apply_update(int nt, int ant, const UPDATE_PLAN& u) {
  for (int i : u.fresh) {
    record_from_item(&outbuff, tab[nt][i], inf[ant].drive, inf[ant].path);
    if (!store_insert(fcfbd, &inbuff, &outbuff, lbuff)) return 0;
  }
  for (int i : u.changed) {
    record_from_item(&outbuff, tab[nt][i], inf[ant].drive, inf[ant].path);
    if (!find(fcfbd, &inbuff, &outbuff, lbuff)) continue;
    // The note there stays (the user may have typed it); a blank one takes the diskette's.
    if (text_of(inbuff.info, 60) != "") std::memcpy(outbuff.info, inbuff.info, 60);
    if (!store_change(fcfbd, &outbuff, lbuff)) return 0;
  }
  for (const FILE_ZAP& g : u.gone) {
    std::memcpy(&outbuff, &g, sizeof outbuff);
    if (!find(fcfbd, &inbuff, &outbuff, lbuff)) continue;
    if (!store_delete(fcfbd, &inbuff, lbuff)) return 0;
  }
  return 1;
}

} // namespace

bool panel_identity(int nt, DISK_ID* id) {
  int drive = inf[nt].drive - 'A';
  return read_disk_identity(drive, inf[nt].label, id);
}

int other_diskette_ok(const DISK_ID& id) {
  std::vector<DISK_ID> kept = identities_of(fcfbd, id.box, id.disk);
  int other = other_serial_at(kept, id);
  if (other < 0) return 1;
  std::string names = text_of(id.box, 6) + " " + text_of(id.disk, 5);
  WINDW ws = msg_window(5, 1, ATTR_RED);
  draw_msg(&ws, " Warning \nanother diskette already carries %s:\nserial %s, this one %s\n%20c\n",
           names.c_str(), serial_text(kept[static_cast<size_t>(other)].serial).c_str(),
           serial_text(id.serial).c_str(), ' ');
  const char* buttons[] = {" Copy ", " Cancel ", ""};
  int chc = get_chc(&ws, buttons, ATTR_WHITE);
  clear_msg(&ws);
  return chc == 0;
}

int keep_identity(const DISK_ID& id) {
  char root[79];
  std::memset(root, ' ', sizeof root);
  part_record(&outbuff, root, IDENTITY_PART);
  if (!find(fcfbd, &inbuff, &outbuff, lbuff)) {
    if (!store_part(fcfbd, outbuff)) return 0;
  } else if (inbuff.attr != ATTR_PART) {
    return 1; // an item of that name at the root: the identity is not kept
  }
  int there = 0;
  identity_to_store(fcfbd, id, &outbuff, &there);
  if (there == 2) return 1;
  return there ? store_change(fcfbd, &outbuff, lbuff)
               : store_insert(fcfbd, &inbuff, &outbuff, lbuff);
}

bool update_offered(int nt, int ant, const DISK_ID& id) {
  const INFO_STRU& src = inf[nt];
  if (src.path[0] != ' ') return false; // only the root is the whole diskette
  int files = 0;
  for (int i = 0; i < src.load; i++)
    if (tab[nt][i].attr != ATTR_PART) {
      files++;
      if (tab[nt][i].color != COLOR_SELECTED) return false;
    }
  if (files == 0) return false;
  std::vector<DISK_ID> kept = identities_of(fcfbd, id.box, id.disk);
  if (same_diskette_at(kept, id) < 0) return false;
  PART_SCAN w;
  part_open(&w, fcfbd, inf[ant].path);
  FILE_ZAP r;
  while (part_next(&w, &r))
    if (r.attr != ATTR_PART && of_diskette(r, src.label)) return true;
  return false;
}

int copy_update(int nt, int ant) {
  UPDATE_PLAN u;
  plan_update(nt, ant, &u);
  if (!ask_update(nt, u)) return -1;
  return apply_update(nt, ant, u);
}
