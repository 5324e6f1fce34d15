// Building an archive's tree: the levels of the members' names made entries, then each
// directory's short names given in the listing's order, the names that fit first.
#include "diskette/archive_tree.h"
#include "diskette/fat_directory.h"
#include "diskette/short_names.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

// The entry named level in directory parent, made (as an implied directory) when missing.
int child_of(ARCHIVE_TREE* t, std::unordered_map<std::string, int>* index, int parent,
             const std::string& level) {
  // The parent's number leads the key at a fixed width, so the same level name under two
  // directories gives two entries.
  std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
  key += level;
  // The number stored is the one the new node gets from the push_back below; a level already known
  // returns its node and adds nothing.
  auto [it, fresh] = index->emplace(std::move(key), static_cast<int>(t->nodes.size()));
  if (!fresh) return it->second;
  ARCHIVE_ENTRY e;
  e.full = level;
  e.dir = true;
  t->nodes.push_back(std::move(e));
  t->nodes[parent].children.push_back(it->second);
  return it->second;
}

// Walks the name from the root one level at a time: "A/B.TXT" finds or makes A under node 0, then
// B.TXT under A, and the last node takes the member's data.
void place_member(ARCHIVE_TREE* t, std::unordered_map<std::string, int>* index,
                  const ARCHIVE_MEMBER& m, int member) {
  int at = 0;
  size_t from = 0;
  for (;;) {
    size_t slash = m.name.find('/', from);
    std::string level = m.name.substr(from, slash == std::string::npos ? slash : slash - from);
    at = child_of(t, index, at, level);
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  // Taken only after the walk, as child_of may grow nodes and move its entries.
  ARCHIVE_ENTRY& e = t->nodes[at];
  if (e.member >= 0 && !e.children.empty()) return; // a file named as a directory: kept apart
  // A later member of the same name replaces an earlier one while the entry has no children.
  e.member = member;
  e.dir = m.dir || !e.children.empty();
  e.size = e.dir ? 0 : m.size;
  e.date = m.date;
  e.time = m.time;
}

std::string key_of(const unsigned char* name) {
  return std::string(reinterpret_cast<const char*>(name), 11);
}

void give_short_names(ARCHIVE_TREE* t, int dir) {
  std::unordered_set<std::string> taken;
  std::vector<int> later;
  for (int c : t->nodes[dir].children) {
    ARCHIVE_ENTRY& e = t->nodes[c];
    if (dos_name_fits(e.full, e.short_name) && taken.insert(key_of(e.short_name)).second) continue;
    later.push_back(c);
  }
  std::unordered_map<std::string, int> next_tail;
  for (int c : later) {
    ARCHIVE_ENTRY& e = t->nodes[c];
    unsigned char basis[11];
    short_basis(e.full, basis);
    // A basis starts at tail 1 and goes on from its last tail, skipping names already taken,
    // including those that fitted in the first pass.
    int& n = next_tail[key_of(basis)];
    do short_with_tail(basis, ++n, e.short_name);
    while (!taken.insert(key_of(e.short_name)).second);
    e.long_name = true;
  }
}

} // namespace

void archive_tree(const ARCHIVE_LISTING& l, ARCHIVE_TREE* t) {
  t->nodes.assign(1, ARCHIVE_ENTRY{});
  t->nodes[0].dir = true;
  std::memset(t->nodes[0].short_name, ' ', 11);
  std::unordered_map<std::string, int> index;
  index.reserve(l.members.size() * 2);
  // Implied directories can take the count past this reserve, so nodes are kept by number, not by
  // pointer.
  t->nodes.reserve(l.members.size() + 1);
  for (size_t i = 0; i < l.members.size(); i++)
    place_member(t, &index, l.members[i], static_cast<int>(i));
  // Runs once all members are placed, since names that fit must be claimed before any tail is
  // given.
  for (size_t i = 0; i < t->nodes.size(); i++)
    if (!t->nodes[i].children.empty()) give_short_names(t, static_cast<int>(i));
}

int tree_child(const ARCHIVE_TREE& t, int dir, const unsigned char* name) {
  if (dir < 0 || dir >= static_cast<int>(t.nodes.size())) return -1;
  for (int c : t.nodes[dir].children)
    if (std::memcmp(t.nodes[c].short_name, name, 11) == 0) return c;
  return -1;
}
