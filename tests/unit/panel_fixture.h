// Panels set up as the program sets them up, on the in-memory console in a temporary folder:
// item tables of 576 entries and the two save areas allocated, rows 24; items built directly.
#pragma once

#include "base/blank_strings.h"
#include "catalog/catalog_file.h"
#include "commands/command_table.h"
#include "panels/panel_draw.h"
#include "panels/panel_model.h"
#include "panels/panel_navigation.h"
#include "screen/video.h"
#include "test_support.h"

#include <cstring>
#include <string>
#include <vector>

// One item; name is NAME.EXT as typed, split at the dot.
inline ITEM_STRU make_item(unsigned char attr, const std::string& full, long size = 0,
                           int year = 1995, int mon = 6, int day = 7, int hou = 12, int min = 34) {
  ITEM_STRU it;
  std::memset(&it, ' ', sizeof it);
  size_t dot = full.find('.');
  std::string name = full.substr(0, full[0] == '.' ? std::string::npos : dot);
  std::string ext = (full[0] == '.' || dot == std::string::npos) ? "" : full.substr(dot + 1);
  std::memcpy(it.name, name.data(), name.size());
  std::memcpy(it.ext, ext.data(), ext.size());
  it.attr = attr;
  it.date.w = 0;
  it.date.x.day = static_cast<uint16_t>(day);
  it.date.x.mon = static_cast<uint16_t>(mon);
  it.date.x.yer = static_cast<uint16_t>(year - 1980);
  it.time.w = 0;
  it.time.x.hou = static_cast<uint16_t>(hou);
  it.time.x.min = static_cast<uint16_t>(min);
  it.size = static_cast<int32_t>(size);
  it.color = COLOR_PLAIN;
  it.ndsk = attr == ATTR_PART ? 0 : 1;
  return it;
}

// A catalog record at `where` named NAME.EXT (or ".."), of kind attr, with its size and DOS
// date; items count one diskette, parts none. Tests set what else they need and store it.
inline FILE_ZAP catalog_record(const std::string& where, const std::string& full,
                               unsigned char attr, long size, int day, int mon, int year) {
  FILE_ZAP r;
  clear_buff(&r, 175);
  r.drive = 'S';
  put_field(r.path, 79, where);
  namesplit((full + "            ").c_str(), r.name, r.ext);
  if (full == "..") put_field(r.name, 8, "..");
  r.attr = attr;
  r.size = static_cast<int32_t>(size);
  r.date.x.day = static_cast<uint16_t>(day);
  r.date.x.mon = static_cast<uint16_t>(mon);
  r.date.x.yer = static_cast<uint16_t>(year - 1980);
  r.ndsk = attr == ATTR_PART ? 0 : 1;
  return r;
}

struct PanelFixture : ::testing::Test {
  TempDir dir;
  std::vector<ITEM_STRU> table[2];
  std::vector<unsigned char> save[2];

  void SetUp() override {
    memcon_install();
    bios_set_mode(3);
    install_key_bar();
    rows = 24;
    maxitems = 576;
    for (int p = 0; p < 2; p++) {
      table[p].assign(576, ITEM_STRU{});
      save[p].assign(static_cast<size_t>(rows + 1) * 80, 0);
      tab[p] = table[p].data();
      inf[p].saptr = save[p].data();
    }
  }
  void TearDown() override { tab[0] = tab[1] = nullptr; }

  // Both panels as init_inf leaves them before the fill: BASE tables at the root, no flags,
  // the cleared screen saved under each.
  void bare_panels() {
    for (int p = 0; p < 2; p++) {
      unsigned char* sa = inf[p].saptr;
      std::memset(&inf[p], 0, sizeof inf[p]);
      inf[p].saptr = sa;
      inf[p].drive = 'S';
      std::memset(inf[p].path, ' ', sizeof inf[p].path);
      inf[p].nr = rows - 10;
      inf[p].xb = 40 * p;
      clear_return_stack(p);
      save_video(0, inf[p].xb, rows - 2, inf[p].xb + 39, reinterpret_cast<char*>(inf[p].saptr));
    }
  }

  void load_items(int nt, const std::vector<ITEM_STRU>& items) {
    for (size_t i = 0; i < items.size(); i++) tab[nt][i] = items[i];
    inf[nt].load = static_cast<int>(items.size());
  }

  // n plain files F0001 .. Fn, already in sorted order.
  std::vector<ITEM_STRU> numbered(int n) {
    std::vector<ITEM_STRU> v;
    char name[16];
    for (int i = 1; i <= n; i++) {
      std::snprintf(name, sizeof name, "F%04d.TXT", i);
      v.push_back(make_item(ATTR_FILE, name, 100L * i));
    }
    return v;
  }

  // A created panel, drawn and active, as after init_inf.
  void show_active(int nt) {
    inf[nt].flagm |= PF_CREATED;
    show_tabl(nt);
    activ_tabl(nt);
  }

  void path(int nt, const std::string& p) { put_field(inf[nt].path, 79, p); }

  // Stores a record in the open catalog.
  static void store(FILE_ZAP r) { ASSERT_EQ(insert(fcfbd, &inbuff, &r, lbuff), 1); }
  // A part as the catalog keeps it: its record where it lies, and ".." inside it.
  static void store_part(const std::string& where, const std::string& name, int day = 14,
                         int mon = 2, int year = 1997) {
    store(catalog_record(where, name, ATTR_PART, 0, day, mon, year));
    store(catalog_record(where + "\\" + name, "..", ATTR_PART, 0, day, mon, year));
  }

  // BASE.FBD opened in the folder, holding these files (NAME.EXT) at the catalog's root.
  void open_catalog(std::initializer_list<const char*> files) {
    lbuff = 175;
    fcfbd = openf("BASE.FBD");
    ASSERT_GE(fcfbd, 0) << openf_error();
    for (const char* n : files) {
      clear_buff(&outbuff, lbuff);
      outbuff.drive = 'S';
      namesplit((std::string(n) + "    ").c_str(), outbuff.name, outbuff.ext);
      outbuff.attr = ATTR_FILE;
      ASSERT_EQ(insert(fcfbd, &inbuff, &outbuff, lbuff), 1);
    }
  }
};

// Columns x1 to x2 of screen row y, as UTF-8.
inline std::string cols(int y, int x1, int x2) {
  return cells(y, x1, x2 - x1 + 1);
}
