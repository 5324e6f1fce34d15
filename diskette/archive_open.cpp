// Where each listing runs: ARJ, ARC and PAK in the program, by the own readers; every format
// libarchive reads in the decoding child, whose listing comes back encoded and is checked as it
// is read. Archives inside archives are listed the same way, level by level.
#include "diskette/archive_bytes.h"
#include "diskette/archive_library.h"
#include "diskette/archive_listing.h"
#include "diskette/image_sandbox.h"

namespace {

constexpr size_t LIST_OUT_LIMIT = size_t{64} << 20;

bool own_kind(ARCHIVE_KIND k) {
  return k == ARCHIVE_ARJ || k == ARCHIVE_ARC || k == ARCHIVE_PAK;
}

const unsigned char* bytes_of(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

void own_list(const std::string& bytes, ARCHIVE_LISTING* out) {
  if (!arj_list(bytes_of(bytes), bytes.size(), out)) arc_list(bytes_of(bytes), bytes.size(), out);
}

// The member's bytes when an own format keeps them as they are.
bool stored_bytes(const std::string& bytes, const ARCHIVE_MEMBER& m, std::string* out) {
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
  if (level >= ARCHIVE_LEVELS) return;
  for (ARCHIVE_MEMBER& m : out->members) {
    std::string inner_bytes;
    if (!stored_bytes(bytes, m, &inner_bytes) ||
        archive_kind(bytes_of(inner_bytes), inner_bytes.size()) == ARCHIVE_NONE)
      continue;
    ARCHIVE_LISTING inner;
    if (list(inner_bytes, level + 1, &inner) != 1) continue;
    m.inner = static_cast<int>(out->inner.size());
    out->inner.push_back(std::move(inner));
  }
}

struct JOB {
  const std::string* bytes;
  bool deep;
  int level;
  const std::string* name;
};

// The child's jobs: 0 with the result, 1 when there is none.
int list_job(const void* arg, std::string* out) {
  const JOB& j = *static_cast<const JOB*>(arg);
  ARCHIVE_LISTING l;
  if (list_here(*j.bytes, j.deep, j.level, &l) != 1) return 1;
  archive_encode(l, out);
  return 0;
}

int member_job(const void* arg, std::string* out) {
  const JOB& j = *static_cast<const JOB*>(arg);
  return library_member(*j.bytes, *j.name, out) == 1 ? 0 : 1;
}

// ---- The encoded listing ----------------------------------------------------------------------

void put(std::string* out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out->push_back(static_cast<char>(v >> (8 * i)));
}

bool take(const std::string& in, size_t* at, int bytes, uint64_t* v) {
  if (*at > in.size() || in.size() - *at < static_cast<size_t>(bytes)) return false;
  *v = 0;
  for (int i = 0; i < bytes; i++)
    *v |= uint64_t{static_cast<unsigned char>(in[*at + i])} << (8 * i);
  *at += static_cast<size_t>(bytes);
  return true;
}

bool take_text(const std::string& in, size_t* at, size_t most, std::string* s) {
  uint64_t len = 0;
  if (!take(in, at, 4, &len) || len > most || in.size() - *at < len) return false;
  s->assign(in, *at, len);
  *at += len;
  return true;
}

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
  m->inner = static_cast<int>(static_cast<int32_t>(inner));
  return true;
}

} // namespace

int list_here(const std::string& bytes, bool deep, int level, ARCHIVE_LISTING* out) {
  *out = ARCHIVE_LISTING{};
  ARCHIVE_KIND k = archive_kind(bytes_of(bytes), bytes.size());
  if (k == ARCHIVE_NONE) return 0;
  if (!own_kind(k)) {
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
    if (deep)
      own_inner(bytes, level, out, [](const std::string& b, int lv, ARCHIVE_LISTING* l) {
        return archive_list(b, true, l, lv) == 1 ? 1 : 0;
      });
    return 1;
  }
  JOB job{&bytes, deep, level, nullptr};
  std::string encoded;
  int r = sandbox_run(list_job, &job, LIST_OUT_LIMIT, &encoded);
  if (r < 0) return -1;
  if (r != 0) return 0;
  size_t at = 0;
  if (!archive_decode(encoded, &at, out, level) || at != encoded.size()) return -1;
  return 1;
}

int archive_member_bytes(const std::string& bytes, const std::string& name, std::string* out) {
  ARCHIVE_KIND k = archive_kind(bytes_of(bytes), bytes.size());
  if (k == ARCHIVE_NONE) return 0;
  if (own_kind(k)) {
    ARCHIVE_LISTING l;
    own_list(bytes, &l);
    for (const ARCHIVE_MEMBER& m : l.members)
      if (m.name == name) return stored_bytes(bytes, m, out) ? 1 : 0;
    return 0;
  }
  JOB job{&bytes, false, 1, &name};
  return sandbox_run(member_job, &job, ARCHIVE_INNER_LIMIT, out) == 0 ? 1 : 0;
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
  put(out, l.inner.size(), 4);
  for (const ARCHIVE_LISTING& inner : l.inner) archive_encode(inner, out);
}

bool archive_decode(const std::string& in, size_t* at, ARCHIVE_LISTING* l, int level) {
  uint64_t kind = 0, damaged = 0, count = 0, inner = 0;
  if (level > ARCHIVE_LEVELS || !take(in, at, 1, &kind) || kind == 0 || kind > ARCHIVE_PAK ||
      !take(in, at, 1, &damaged) || !take_text(in, at, 1 << 20, &l->comment) ||
      !take(in, at, 4, &count) || count > ARCHIVE_MEMBERS)
    return false;
  l->kind = static_cast<ARCHIVE_KIND>(kind);
  l->damaged = damaged != 0;
  l->members.resize(count);
  for (ARCHIVE_MEMBER& m : l->members)
    if (!take_member(in, at, &m)) return false;
  if (!take(in, at, 4, &inner) || inner > count) return false;
  l->inner.resize(inner);
  for (ARCHIVE_LISTING& sub : l->inner)
    if (!archive_decode(in, at, &sub, level + 1)) return false;
  for (const ARCHIVE_MEMBER& m : l->members)
    if (m.inner < -1 || m.inner >= static_cast<int>(inner)) return false;
  return true;
}
