// Following a DISK table's path into an archive: level by level through the diskette's
// directories, by the entries' own names the panel's walk keeps, until a level is a file, which
// must be an archive; then through the archive's tree by the short names its entries show
// under, into an archive inside it where a level is a member, up to the bound of levels.
#include "panels/archive_view.h"
#include "base/blank_strings.h"
#include "catalog/archive_records.h"
#include "catalog/item_record.h"
#include "diskette/disk_file.h"
#include "diskette/drives.h"
#include "panels/long_names.h"
#include "screen/warnings.h"

#include <cstring>

namespace {

constexpr unsigned char ALL_ENTRIES = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_DIREC | FA_ARCH;

// The entry that level k of the walk names, in the directory its levels before k lead to: by
// the entry's own 11 bytes, which a path may not be able to spell.
bool entry_at(int drive, const DIR_WALK& walk, int k, FIND_RESULT* f) {
  if (k >= walk.depth || k >= DIR_LEVELS) return false;
  DIR_WALK above = walk;
  above.depth = k;
  for (int got = dos_findfirst_in(drive, above, "*.*", ALL_ENTRIES, f); got == 0;
       got = dos_findnext(f))
    if (std::memcmp(f->entry, walk.level[k], 11) == 0) return true;
  return false;
}

std::vector<std::string> levels_of(const char* path, int len) {
  std::vector<std::string> v;
  for (int i = 0; i < len;) {
    while (i < len && path[i] == '\\') i++;
    int start = i;
    while (i < len && path[i] != '\\') i++;
    if (i > start) v.emplace_back(path + start, static_cast<size_t>(i - start));
  }
  return v;
}

// Lists bytes as the view's next archive: false when they hold none, or one too many. An
// archive by its mark whose bytes could not all be read (whole is false: bytes holds its first
// sector), or whose reader failed on them, is a damaged one of which nothing could be read.
bool enter_archive(ARCHIVE_VIEW* v, std::string bytes, bool whole = true) {
  if (v->levels >= ARCHIVE_LEVELS) return false;
  ARCHIVE_LISTING l;
  int got = whole ? archive_list(bytes, false, &l) : -1;
  const unsigned char* head = reinterpret_cast<const unsigned char*>(bytes.data());
  if (got < 0 && archive_kind(head, bytes.size()) != ARCHIVE_NONE) {
    l = ARCHIVE_LISTING{};
    l.damaged = true;
    got = 1;
  }
  if (got != 1) return false;
  v->levels++;
  v->damaged |= l.damaged;
  v->bytes = std::move(bytes);
  v->listing = std::move(l);
  archive_tree(v->listing, &v->tree);
  v->dir = 0;
  return true;
}

// The levels from k on, inside the view's archive.
bool walk_inside(ARCHIVE_VIEW* v, const std::vector<std::string>& levels, size_t k) {
  std::string at = v->archive;
  for (; k < levels.size(); k++) {
    unsigned char name[11];
    dos_name_form(levels[k].data(), levels[k].size(), name, false);
    int c = tree_child(v->tree, v->dir, name);
    if (c < 0) return false;
    const ARCHIVE_ENTRY& e = v->tree.nodes[c];
    at += "\\" + levels[k];
    if (e.dir) {
      v->dir = c;
      continue;
    }
    std::string inner;
    if (e.member < 0 ||
        archive_member_bytes(v->bytes, v->listing.members[e.member].name, &inner) != 1)
      return false;
    v->archive = at;
    v->date = e.date;
    v->time = e.time;
    if (!enter_archive(v, std::move(inner))) return false;
  }
  return true;
}

// The view of the archive the panel lists, found through the panel's walk.
bool panel_view(int nt, ARCHIVE_VIEW* v) {
  const INFO_STRU& p = inf[nt];
  return archive_view(p.drive - 'A', disk_dir(nt), p.path, blnlen(p.path, sizeof p.path), v) == 1;
}

// The view an Enter found, for the fill right after it.
ARCHIVE_VIEW held[2];
std::string held_path[2];
bool holding[2];

// Warned of once: the archive each panel was last told is damaged.
std::string warned[2];
bool in_archive[2];

} // namespace

int archive_view(int drive, const DIR_WALK& walk, const char* path, int len, ARCHIVE_VIEW* v) {
  *v = ARCHIVE_VIEW{};
  std::vector<std::string> levels = levels_of(path, len);
  std::string dir;
  for (size_t k = 0; k < levels.size(); k++) {
    FIND_RESULT f;
    if (!entry_at(drive, walk, static_cast<int>(k), &f)) return 0;
    std::string here = dir + "\\" + levels[k];
    if (f.attrib & FA_DIREC) {
      dir = here;
      continue;
    }
    // Most files are told from an archive by their first sector, and are read no further.
    std::string bytes, whole_bytes;
    if (!disk_file_start(f, SECTOR_BYTES, &bytes) || !archive_may_start(bytes)) return 0;
    bool whole = disk_file_bytes(f, &whole_bytes);
    if (!whole && f.size > ARCHIVE_FILE_LIMIT) return 0; // too big to be listed, not damaged
    if (whole) bytes = std::move(whole_bytes);
    v->archive = here;
    v->date = f.date;
    v->time = f.time;
    if (!enter_archive(v, std::move(bytes), whole)) return 0;
    return walk_inside(v, levels, k + 1) ? 1 : 0;
  }
  return 0;
}

bool inside_archive(int nt) {
  return inf[nt].drive != 'S' && in_archive[nt];
}

void archive_left(int nt) {
  in_archive[nt] = false;
  warned[nt].clear();
}

void archive_view_hold(int nt, ARCHIVE_VIEW&& v, const char* path) {
  held[nt] = std::move(v);
  held_path[nt].assign(path, 79);
  holding[nt] = true;
}

int fill_from_archive(int nt) {
  INFO_STRU& p = inf[nt];
  ARCHIVE_VIEW v;
  bool kept = holding[nt] && held_path[nt] == std::string(p.path, 79);
  if (holding[nt]) v = std::move(held[nt]), held[nt] = ARCHIVE_VIEW{}, holding[nt] = false;
  if (!kept && !panel_view(nt, &v)) {
    archive_left(nt);
    return 0;
  }
  in_archive[nt] = true;
  if (maxitems > 0) {
    FIND_RESULT up{};
    up.attrib = FA_DIREC;
    up.date = v.date;
    up.time = v.time;
    std::strcpy(up.name, "..");
    disk_item(&tab[nt][p.load++], up, p.label);
  }
  for (int c : v.tree.nodes[v.dir].children) {
    if (p.load >= maxitems) {
      message(0, maxitems);
      break;
    }
    const ARCHIVE_ENTRY& e = v.tree.nodes[c];
    ITEM_STRU& it = tab[nt][p.load++];
    archive_item(&it, e, v.date, v.time, p.label);
    if (e.long_name) long_name_set(nt, it, e.full);
  }
  if (v.damaged && warned[nt] != v.archive) warn_damaged_archive();
  warned[nt] = v.damaged ? v.archive : "";
  return 1;
}

namespace {

// The item's NAME.EXT in capitals, as the archive's tree names it.
std::string item_level(const ITEM_STRU& it) {
  char text[13];
  dos_name_text(reinterpret_cast<const unsigned char*>(it.name), text);
  std::string name = text;
  for (char& c : name) c = static_cast<char>(dos_upper(static_cast<unsigned char>(c)));
  return name;
}

int node_of(const ARCHIVE_VIEW& v, const std::string& name) {
  unsigned char form[11];
  dos_name_form(name.data(), name.size(), form, false);
  return tree_child(v.tree, v.dir, form);
}

} // namespace

int item_bytes(int nt, const ITEM_STRU& it, std::string* out) {
  if (!inside_archive(nt)) {
    FIND_RESULT f;
    return disk_found_of(nt, it, &f) && !(f.attrib & FA_DIREC) && disk_file_bytes(f, out);
  }
  ARCHIVE_VIEW v;
  if (!panel_view(nt, &v)) return 0;
  int c = node_of(v, item_level(it));
  if (c < 0 || v.tree.nodes[c].member < 0 || v.tree.nodes[c].dir) return 0;
  return archive_member_bytes(v.bytes, v.listing.members[v.tree.nodes[c].member].name, out);
}

int item_node(int nt, const ITEM_STRU& it, ARCHIVE_VIEW* v) {
  if (!inside_archive(nt) || !panel_view(nt, v)) return -1;
  int c = node_of(*v, item_level(it));
  ARCHIVE_LISTING deep;
  if (c < 0 || archive_list(v->bytes, true, &deep) != 1) return -1;
  v->listing = std::move(deep); // the same members in the same order: the same tree
  return c;
}

int item_node_in(const ARCHIVE_VIEW& v, const ITEM_STRU& it) {
  return node_of(v, item_level(it));
}

int item_start(int nt, const ITEM_STRU& it, size_t n, std::string* out) {
  FIND_RESULT f;
  return disk_found_of(nt, it, &f) && !(f.attrib & FA_DIREC) && disk_file_start(f, n, out);
}
