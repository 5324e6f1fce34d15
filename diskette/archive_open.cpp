// Where each listing runs: ARJ, ARC and PAK in the program, by the own readers; every format
// libarchive reads in the decoding child, whose listing comes back encoded and is checked as it
// is read. Archives inside archives are listed the same way, level by level.
#include "diskette/archive_bytes.h"
#include "diskette/archive_library.h"
#include "diskette/archive_listing.h"
#include "diskette/archive_server.h"

#include <cstdlib>
#include <ctime>

namespace {

// The cap handed over with each listing job's encoded result; a member's bytes go under
// ARCHIVE_INNER_LIMIT instead.
constexpr size_t LIST_OUT_LIMIT = size_t{64} << 20;

bool own_kind(ARCHIVE_KIND k) {
  return k == ARCHIVE_ARJ || k == ARCHIVE_ARC || k == ARCHIVE_PAK;
}

const unsigned char* bytes_of(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// ARJ is tried first; when arj_list finds no such archive, arc_list takes the bytes as ARC or PAK.
// Its result is dropped, since callers come here only after archive_kind has named one of the
// three.
void own_list(const std::string& bytes, ARCHIVE_LISTING* out) {
  if (!arj_list(bytes_of(bytes), bytes.size(), out)) arc_list(bytes_of(bytes), bytes.size(), out);
}

// The member's bytes when an own format keeps them as they are.
bool stored_bytes(const std::string& bytes, const ARCHIVE_MEMBER& m, std::string* out) {
  // The offset is tested before the subtraction, which could otherwise wrap around. In an archive
  // of 100 bytes, a member of 20 at offset 90 is refused, as only 10 are left.
  if (!m.stored || m.dir || m.offset > bytes.size() || m.size > bytes.size() - m.offset ||
      m.size > ARCHIVE_INNER_LIMIT)
    return false;
  out->assign(bytes, m.offset, m.size);
  return true;
}

// The stored members of an own format's archive that are archives themselves, each listed by
// list (in this process or through the child).
template <typename LIST>
void own_inner(const std::string& bytes, int level, ARCHIVE_LISTING* out, LIST list) {
  // Ends the recursion: members of a level 3 archive are still listed, as level 4, but theirs are
  // not. archive_decode refuses anything deeper, so the two bounds must agree.
  if (level >= ARCHIVE_LEVELS) return;
  for (ARCHIVE_MEMBER& m : out->members) {
    std::string inner_bytes;
    if (!stored_bytes(bytes, m, &inner_bytes) ||
        archive_kind(bytes_of(inner_bytes), inner_bytes.size()) == ARCHIVE_NONE)
      continue;
    ARCHIVE_LISTING inner;
    if (list(inner_bytes, level + 1, &inner) != 1) continue;
    // The index is taken before the push, so it is the place the new listing is about to get. A
    // member whose listing failed keeps -1.
    m.inner = static_cast<int>(out->inner.size());
    out->inner.push_back(std::move(inner));
  }
}

// libarchive turns each member's DOS time into seconds with mktime, which reads the zone file
// afresh each time unless TZ names it. Naming the same zone once here, before the first child,
// leaves the child the zone already read (and it may open no file).
void zone_once() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 1);
  tzset();
}

// Declared ahead of their definitions because serve_job, which unpacks its input with them, comes
// first.
bool take(const std::string& in, size_t* at, int bytes, uint64_t* v);
bool take_text(const std::string& in, size_t* at, size_t most, std::string* s);

// The serving child's work: a listing (deep or not), the listings of a batch, or a member's
// bytes; 0 with the output, 1 when there is none.
int serve_job(int job, const std::string& input, int deep, int level, std::string* out) {
  if (job == JOB_LIST) {
    ARCHIVE_LISTING l;
    if (list_here(input, deep != 0, level, &l) != 1) return 1;
    archive_encode(l, out);
    return 0;
  }
  // The input is the name with its length before it, then the archive up to the end, as
  // archive_member_bytes builds it.
  if (job == JOB_MEMBER) {
    size_t at = 0;
    std::string name;
    if (!take_text(input, &at, ARCHIVE_NAME_BYTES, &name)) return 1;
    return library_member(input.substr(at), name, out) == 1 ? 0 : 1;
  }
  size_t at = 0;
  std::string bytes;
  // Each archive of the batch answers with one byte, 1 followed by its encoded listing or a lone
  // 0, in the order of the input. archive_list_take relies on that order to match answers to
  // archives.
  while (at < input.size()) {
    if (!take_text(input, &at, ARCHIVE_FILE_LIMIT, &bytes)) return 1;
    ARCHIVE_LISTING l;
    bool listed = list_here(bytes, true, 1, &l) == 1;
    out->push_back(listed ? 1 : 0);
    if (listed) archive_encode(l, out);
  }
  return 0;
}

// ---- The encoded listing ----------------------------------------------------------------------

void put(std::string* out, uint64_t v, int bytes) {
  // Lowest byte first, whatever the machine: 0x0102 in two bytes goes out as 02 01.
  for (int i = 0; i < bytes; i++) out->push_back(static_cast<char>(v >> (8 * i)));
}

void put_text(std::string* out, const std::string& s) {
  put(out, s.size(), 4);
  out->append(s);
}

bool take(const std::string& in, size_t* at, int bytes, uint64_t* v) {
  // Comparing what is left, not *at + bytes, keeps the test from overflowing. On failure neither
  // *at nor *v is touched.
  if (*at > in.size() || in.size() - *at < static_cast<size_t>(bytes)) return false;
  *v = 0;
  for (int i = 0; i < bytes; i++)
    *v |= uint64_t{static_cast<unsigned char>(in[*at + i])} << (8 * i);
  *at += static_cast<size_t>(bytes);
  return true;
}

bool take_text(const std::string& in, size_t* at, size_t most, std::string* s) {
  uint64_t len = 0;
  // The length is held both to most and to the bytes really left before anything is copied, so a
  // false length cannot cause a huge allocation.
  if (!take(in, at, 4, &len) || len > most || in.size() - *at < len) return false;
  s->assign(in, *at, len);
  *at += len;
  return true;
}

// Reads the fields in the order archive_encode writes them; a change to one needs the same change
// in the other. stored and offset do not travel and keep their defaults.
bool take_member(const std::string& in, size_t* at, ARCHIVE_MEMBER* m) {
  uint64_t size = 0, date = 0, time = 0, dir = 0, inner = 0;
  if (!take_text(in, at, ARCHIVE_NAME_BYTES, &m->name) || !take(in, at, 4, &size) ||
      !take(in, at, 2, &date) || !take(in, at, 2, &time) || !take(in, at, 1, &dir) ||
      !take(in, at, 4, &inner))
    return false;
  m->size = static_cast<uint32_t>(size);
  m->date = static_cast<uint16_t>(date);
  m->time = static_cast<uint16_t>(time);
  m->dir = dir != 0;
  // An inner of -1 travels as 0xFFFFFFFF; going through int32_t makes it -1 again.
  m->inner = static_cast<int>(static_cast<int32_t>(inner));
  return true;
}

} // namespace

int list_here(const std::string& bytes, bool deep, int level, ARCHIVE_LISTING* out) {
  *out = ARCHIVE_LISTING{};
  ARCHIVE_KIND k = archive_kind(bytes_of(bytes), bytes.size());
  if (k == ARCHIVE_NONE) return 0;
  if (!own_kind(k)) {
    // Set before the call, because library_list and look_inside read the kind from out to choose
    // how a member's first bytes are had.
    out->kind = k;
    return library_list(bytes, deep, level, out);
  }
  own_list(bytes, out);
  if (deep)
    own_inner(bytes, level, out, [](const std::string& b, int lv, ARCHIVE_LISTING* l) {
      return list_here(b, true, lv, l);
    });
  return 1;
}

int archive_list(const std::string& bytes, bool deep, ARCHIVE_LISTING* out, int level) {
  *out = ARCHIVE_LISTING{};
  ARCHIVE_KIND k = archive_kind(bytes_of(bytes), bytes.size());
  if (k == ARCHIVE_NONE) return 0;
  if (own_kind(k)) {
    own_list(bytes, out);
    // Inner archives go back through archive_list, so a ZIP stored in an ARJ still reaches the
    // child, with its own level. A failed child costs only that member's listing, not the outer
    // one.
    if (deep)
      own_inner(bytes, level, out, [](const std::string& b, int lv, ARCHIVE_LISTING* l) {
        return archive_list(b, true, l, lv) == 1 ? 1 : 0;
      });
    return 1;
  }
  zone_once();
  std::string encoded;
  int r = server_run(serve_job, JOB_LIST, bytes, deep, level, LIST_OUT_LIMIT, &encoded);
  if (r < 0) return -1;
  if (r != 0) return 0;
  size_t at = 0;
  // The listing must use up the whole answer; bytes left over count as a failed child, just as a
  // broken encoding does.
  if (!archive_decode(encoded, &at, out, level) || at != encoded.size()) return -1;
  return 1;
}

void archive_list_send(const std::vector<const std::string*>& all, int slot, ARCHIVE_BATCH* b) {
  b->all = all;
  b->out.assign(all.size(), ARCHIVE_LISTING{});
  // Starting from 0 settles the files that hold no archive: the loop passes over them.
  b->got.assign(all.size(), 0);
  b->library.clear();
  b->sent = false;
  for (size_t i = 0; i < all.size(); i++) {
    ARCHIVE_KIND k = archive_kind(bytes_of(*all[i]), all[i]->size());
    if (k == ARCHIVE_NONE) continue;
    if (own_kind(k))
      b->got[i] = archive_list(*all[i], true, &b->out[i]);
    else
      b->library.push_back(i);
  }
  if (b->library.empty()) return;
  zone_once();
  std::string input;
  for (size_t i : b->library) put_text(&input, *all[i]);
  b->slot = server_send(slot, serve_job, JOB_LIST_ALL, input, 1, 1, LIST_OUT_LIMIT);
  // A negative slot means the job was not taken; archive_list_take then lists each archive by
  // itself.
  b->sent = b->slot >= 0;
}

void archive_list_take(ARCHIVE_BATCH* b) {
  if (b->library.empty()) return;
  std::string encoded;
  bool sound = b->sent && server_take(b->slot, &encoded) == 0;
  b->sent = false;
  size_t at = 0;
  // Once one answer cannot be decoded, the start of the next is unknown, so sound stays false for
  // the rest. With library 0, 2, 5 and a bad answer for 2, listing 0 is kept and 2 and 5 are
  // listed singly.
  for (size_t i : b->library) {
    uint64_t listed = 0;
    if (!sound || !take(encoded, &at, 1, &listed)) {
      // Too much for one job, or the child failed at one of them: each on its own.
      b->got[i] = archive_list(*b->all[i], true, &b->out[i]);
      sound = false;
      continue;
    }
    if (listed == 0) continue;
    // A failed decoding may leave the listing half filled; archive_list clears it before listing
    // again.
    sound = archive_decode(encoded, &at, &b->out[i]);
    b->got[i] = sound ? 1 : archive_list(*b->all[i], true, &b->out[i]);
  }
}

void archive_list_all(const std::vector<const std::string*>& all, std::vector<ARCHIVE_LISTING>* out,
                      std::vector<int>* got) {
  ARCHIVE_BATCH b;
  archive_list_send(all, -1, &b);
  archive_list_take(&b);
  *out = std::move(b.out);
  *got = std::move(b.got);
}

int archive_member_bytes(const std::string& bytes, const std::string& name, std::string* out) {
  ARCHIVE_KIND k = archive_kind(bytes_of(bytes), bytes.size());
  if (k == ARCHIVE_NONE) return 0;
  if (own_kind(k)) {
    ARCHIVE_LISTING l;
    own_list(bytes, &l);
    // The first member of that name decides: if it is not stored as it is, the result is 0 even
    // when a later one has the same name.
    for (const ARCHIVE_MEMBER& m : l.members)
      if (m.name == name) return stored_bytes(bytes, m, out) ? 1 : 0;
    return 0;
  }
  zone_once();
  std::string input;
  put_text(&input, name);
  input += bytes;
  // A failed child and a member not found both come out as 0 here, unlike in archive_list.
  return server_run(serve_job, JOB_MEMBER, input, 0, 1, ARCHIVE_INNER_LIMIT, out) == 0 ? 1 : 0;
}

void archive_encode(const ARCHIVE_LISTING& l, std::string* out) {
  put(out, static_cast<uint64_t>(l.kind), 1);
  put(out, l.damaged, 1);
  put(out, l.comment.size(), 4);
  out->append(l.comment);
  put(out, l.members.size(), 4);
  for (const ARCHIVE_MEMBER& m : l.members) {
    put(out, m.name.size(), 4);
    out->append(m.name);
    put(out, m.size, 4);
    put(out, m.date, 2);
    put(out, m.time, 2);
    put(out, m.dir, 1);
    put(out, static_cast<uint32_t>(m.inner), 4);
  }
  // Inner listings follow all the members, each in this same form, in the order the members' inner
  // indices count them.
  put(out, l.inner.size(), 4);
  for (const ARCHIVE_LISTING& inner : l.inner) archive_encode(inner, out);
}

bool archive_decode(const std::string& in, size_t* at, ARCHIVE_LISTING* l, int level) {
  uint64_t kind = 0, damaged = 0, count = 0, inner = 0;
  // Kind 0 is ARCHIVE_NONE, which is never sent as a listing, and ARCHIVE_PAK is the last kind.
  // The count is bounded here because the resize below trusts it.
  if (level > ARCHIVE_LEVELS || !take(in, at, 1, &kind) || kind == 0 || kind > ARCHIVE_PAK ||
      !take(in, at, 1, &damaged) || !take_text(in, at, 1 << 20, &l->comment) ||
      !take(in, at, 4, &count) || count > ARCHIVE_MEMBERS)
    return false;
  l->kind = static_cast<ARCHIVE_KIND>(kind);
  l->damaged = damaged != 0;
  l->members.resize(count);
  for (ARCHIVE_MEMBER& m : l->members)
    if (!take_member(in, at, &m)) return false;
  // A member points to at most one inner listing, so there cannot be more of them than members.
  if (!take(in, at, 4, &inner) || inner > count) return false;
  l->inner.resize(inner);
  for (ARCHIVE_LISTING& sub : l->inner)
    if (!archive_decode(in, at, &sub, level + 1)) return false;
  // Checked last, when the number of inner listings is known: with 2 of them, -1, 0 and 1 pass.
  // Users can then index inner without a check of their own.
  for (const ARCHIVE_MEMBER& m : l->members)
    if (m.inner < -1 || m.inner >= static_cast<int>(inner)) return false;
  return true;
}

bool archive_listing_damaged(const ARCHIVE_LISTING& l) {
  if (l.damaged) return true;
  for (const ARCHIVE_LISTING& in : l.inner)
    if (archive_listing_damaged(in)) return true;
  return false;
}
