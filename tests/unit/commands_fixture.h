// The catalog commands as the program runs them: start-up on a catalog written beforehand in a
// temporary folder, both panels given a place, keys queued on the in-memory console, and what
// the catalog file holds read back with the independent unscrambling of catalog_fixture.h.
#pragma once

#include "app/startup.h"
#include "app/tavorn.h"
#include "base/blank_strings.h"
#include "catalog_fixture.h"
#include "panel_fixture.h"
#include "platform/memory_console.h"

#include <algorithm>
#include <string>
#include <vector>

constexpr uint16_t K_ENTER = 0x1C0D, K_ESC = 0x011B, K_RIGHT = 0x4D00, K_LEFT = 0x4B00,
                   K_DOWN = 0x5000, K_UP = 0x4800, K_DEL = 0x5300, K_BACKSPACE = 0x0E08;
enum { KC_F2 = 60, KC_F3, KC_F4, KC_F5, KC_F6, KC_F7, KC_F8 };

// A part's two records: the part where it lies and its ".." inside it.
inline std::vector<FILE_ZAP> part_recs(const std::string& where, const std::string& name) {
  return {make_rec(where, name, "", ATTR_PART), make_rec(where + "\\" + name, "..", "", ATTR_PART)};
}

// A record with a box, disk and note, as items copied from a diskette carry them.
inline FILE_ZAP item_rec(const std::string& path, const std::string& name, const std::string& ext,
                         const std::string& box, const std::string& disk,
                         const std::string& info = "", long size = 1234) {
  FILE_ZAP r = make_rec(path, name, ext, ATTR_FILE, info);
  put_field(r.box, 6, box);
  put_field(r.disk, 5, disk);
  r.size = static_cast<int32_t>(size);
  r.date.w = 0x1CA3;
  r.time.w = 0x74A0;
  return r;
}

struct CommandTest : ::testing::Test {
  TempDir dir;
  std::string base = dir.file("BASE.FBD");
  int mode = 0;
  bool started = false;

  // Writes the catalog and starts the program on it: the right panel at the root, active.
  void start(const std::vector<FILE_ZAP>& recs = {}) {
    write_records(base, recs);
    memcon_install();
    ASSERT_EQ(start_tavorn(&mode), 1);
    started = true;
  }
  void TearDown() override {
    if (started) stop_tavorn(mode);
    clock_real();
  }

  // Panel nt shows the catalog's part `path` (shown, created); the bar on item `at`.
  void base_at(int nt, const std::string& path, int at = 0) {
    inf[nt].drive = 'S';
    inf[nt].nr = rows - 10;
    put_field(inf[nt].path, 79, path);
    inf[nt].sel = inf[nt].cap = 0;
    inf[nt].csp = at;
    inf[nt].flagm |= PF_CREATED;
    fill_buff(nt);
    show_tabl(nt);
  }
  // Panel nt shows drive `letter` with these items (as its listing of a diskette gives them:
  // each with the label's box and disk), shown and created.
  void disk_at(int nt, char letter, const std::string& label, std::vector<ITEM_STRU> items) {
    inf[nt].drive = static_cast<unsigned char>(letter);
    inf[nt].nr = rows - 6;
    put_field(inf[nt].label, 11, label);
    std::memset(inf[nt].path, ' ', sizeof inf[nt].path);
    for (auto& it : items) {
      std::memcpy(it.box, inf[nt].label, 6);
      std::memcpy(it.disk, inf[nt].label + 6, 5);
      std::memset(it.info, ' ', 60);
    }
    for (size_t i = 0; i < items.size(); i++) tab[nt][i] = items[i];
    inf[nt].load = static_cast<int>(items.size());
    inf[nt].sel = inf[nt].cap = inf[nt].csp = 0;
    inf[nt].flagm |= PF_CREATED;
    show_tabl(nt);
  }
  // Panel nt takes the focus.
  void activate(int nt) {
    passiv_tabl(nt ^ 1);
    activ_tabl(nt);
  }
  // Selects the items of panel nt whose display names (NAME.EXT) are given.
  void select(int nt, const std::vector<std::string>& names) {
    for (const auto& n : names) {
      int i = index_of(nt, n);
      ASSERT_GE(i, 0) << n;
      toggle_item(nt, i);
    }
  }
  int index_of(int nt, const std::string& full) {
    for (int i = 0; i < inf[nt].load; i++)
      if (item_name(tab[nt][i]) == full) return i;
    return -1;
  }
  static std::string item_name(const ITEM_STRU& it) {
    std::string n = field(it.name, 8), e = field(it.ext, 3);
    return e.empty() ? n : n + "." + e;
  }
  // The panel's items in table order, "NAME.EXT" each, blank-separated.
  std::string names(int nt) {
    std::string s;
    for (int i = 0; i < inf[nt].load; i++) s += (i ? " " : "") + item_name(tab[nt][i]);
    return s;
  }

  void keys(std::initializer_list<uint16_t> ks) {
    for (uint16_t k : ks) memcon_key(k);
  }
  // Types text and then Enter, as into a field.
  void type(const std::string& text) {
    memcon_keys(text);
    memcon_key(K_ENTER);
  }
  void run(int key, int nt) {
    dispatch_key(key, nt);
    EXPECT_EQ(0, memcon_keys_left()) << "keys left over";
  }

  std::vector<FILE_ZAP> records() { return file_records(base); }
  // Live records of a place, "NAME.EXT" each, in slot order.
  std::vector<std::string> live(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : records()) {
      if (r.deleted == '*' || field(r.path, 79) != path) continue;
      std::string n = field(r.name, 8), e = field(r.ext, 3);
      out.push_back(e.empty() ? n : n + "." + e);
    }
    return out;
  }
  // The live record of a place and name; fails the test when there is none.
  FILE_ZAP rec(const std::string& path, const std::string& name, const std::string& ext = "") {
    for (const auto& r : records())
      if (r.deleted != '*' && field(r.path, 79) == path && field(r.name, 8) == name &&
          field(r.ext, 3) == ext)
        return r;
    ADD_FAILURE() << "no record " << path << "\\" << name << "." << ext;
    return FILE_ZAP{};
  }
  // The snapshot whose screen holds `text`, or "".
  static std::string snap_with(const std::string& text) {
    for (const auto& s : memcon_snaps())
      if (s.find(text) != std::string::npos) return s;
    return "";
  }
};
