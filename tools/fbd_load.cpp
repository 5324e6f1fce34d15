// The load: rows are read in large blocks and made into records in place in the output block;
// a batch of them at a time is checked for what the catalog cannot hold and scrambled, and the
// block is written into an unnamed file that gets the target's name only when every row was
// sound and every byte reached the disk. A repeated path, name and extension is found through
// a set of the prints of the keys taken; a print seen before is settled against the earlier
// records themselves, read back from the block and the file.
#include "tools/fbd_load.h"
#include "catalog/archive_path.h"
#include "catalog/catalog_file.h"
#include "tools/fbd_csv_reader.h"
#include "tools/fbd_faults.h"
#include "tools/fbd_key_set.h"
#include "tools/fbd_new_file.h"
#include "tools/fbd_part_tally.h"
#include "tools/fbd_row_quick.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr long BLOCK_RECS = 4096;         // written at a time, scrambled
constexpr long BATCH = 64;                // made into records before they are checked and scrambled
constexpr size_t KEYS_AT_FIRST = 1 << 16; // room in the key set when the input's size is unknown
static_assert(BLOCK_RECS % BATCH == 0, "a block is written after its last batch is checked");
static_assert(QUICK_ROW_ROOM <= CSV_READ_ROOM, "the reader keeps room for a quick look");

struct LOAD {
  CSV_READER in;
  NEW_FILE out;
  std::unique_ptr<unsigned char[]> block{new unsigned char[BLOCK_RECS * 175]};
  long written = 0;   // records already in the file; the block holds those after them
  long scrambled = 0; // records checked and scrambled; the rest of the block is the batch
  long slots = 0;     // records made so far
  long batch_line[BATCH];
  bool batch_sound[BATCH]; // known sound as the row was read
  uint64_t batch_hash[BATCH];
  KEY_SET keys;
  PART_TALLY tally;
  std::string err;
  long err_line = 0;
  int out_errno = 0; // why the new file could not be written or read back
};

// The line of a record that was taken: every row before the one refused took one line after
// the header, since a text that holds a newline is refused.
long line_of(long slot) {
  return slot + 2;
}

FILE_ZAP* block_record(const LOAD& l, long slot) {
  return reinterpret_cast<FILE_ZAP*>(l.block.get() + (slot - l.written) * 175);
}

// The record in a slot of the block: plain while in the batch, scrambled after it.
FILE_ZAP block_plain(const LOAD& l, long slot) {
  FILE_ZAP rec = *block_record(l, slot);
  if (slot < l.scrambled) decrypt(reinterpret_cast<char*>(&rec), 175);
  return rec;
}

bool pread_all(int fd, unsigned char* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t got = pread(fd, p, n, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return errno = got < 0 ? errno : EIO, false;
    p += got, n -= static_cast<size_t>(got), at += got;
  }
  return true;
}

// Calls f(record, slot) on the records before slot `before` in order until it says stop: from
// the file a large read at a time, then from the block. False with errno on a read error.
template <class F> bool each_earlier(const LOAD& l, long before, F f) {
  constexpr long CHUNK = 4096;
  std::unique_ptr<unsigned char[]> chunk;
  long s = 0;
  for (long in_file = std::min(before, l.written); s < in_file;) {
    long n = std::min(CHUNK, in_file - s);
    if (!chunk) chunk.reset(new unsigned char[CHUNK * 175]);
    if (!pread_all(l.out.fd, chunk.get(), static_cast<size_t>(n) * 175,
                   static_cast<off_t>(s) * 175))
      return false;
    for (long k = 0; k < n; k++, s++) {
      FILE_ZAP rec;
      std::memcpy(&rec, chunk.get() + k * 175, 175);
      decrypt(reinterpret_cast<char*>(&rec), 175);
      if (f(rec, s)) return true;
    }
  }
  for (; s < before; s++)
    if (f(block_plain(l, s), s)) return true;
  return true;
}

bool fail_row(LOAD* l, long line, const std::string& why) {
  l->err = why;
  l->err_line = line;
  return false;
}

// A set of twice the room, made from the keys of the records before slot.
bool grow_keys(LOAD* l, long slot) {
  KEY_SET bigger;
  key_set_open(&bigger, l->keys.size * 8 / 5); // twice the cells
  bool read = each_earlier(*l, slot, [&](const FILE_ZAP& r, long) {
    key_set_add(&bigger, key_hash64(r));
    return false;
  });
  if (!read) {
    l->out_errno = errno;
    key_set_close(&bigger);
    return false;
  }
  key_set_close(&l->keys);
  l->keys = bigger;
  return true;
}

// Whether no record before slot has its key; false with the fault when one has, or with
// out_errno when the records could not be read back.
bool key_is_new(LOAD* l, long slot, uint64_t hash, long line) {
  if (key_set_add(&l->keys, hash)) return true;
  const FILE_ZAP rec = *block_record(*l, slot);
  long first = -1;
  bool read = each_earlier(
      *l, slot, [&](const FILE_ZAP& r, long s) { return same_key(r, rec) && (first = s, true); });
  if (!read) return l->out_errno = errno, false;
  if (first < 0) return true; // another key with the same print
  return fail_row(l, line,
                  key_text(rec) + " is already on line " + std::to_string(line_of(first)) +
                      " (the same path, name and extension)");
}

// Checks the batch's records in row order and scrambles them; false with the first fault. Each
// record's cell of the key set was asked for as its row was taken.
bool check_batch(LOAD* l) {
  long n = l->slots - l->scrambled;
  for (long k = 0; k < n; k++) {
    long slot = l->scrambled + k;
    std::string fault = l->batch_sound[k] ? "" : record_fault(*block_record(*l, slot));
    if (!fault.empty()) return fail_row(l, l->batch_line[k], fault);
    if (key_set_full(&l->keys) && !grow_keys(l, slot)) return false;
    if (!key_is_new(l, slot, l->batch_hash[k], l->batch_line[k])) return false;
    tally_record(&l->tally, *block_record(*l, slot), slot);
  }
  for (long k = 0; k < n; k++)
    scramble(l->block.get() + (l->scrambled + k - l->written) * 175, 175);
  l->scrambled = l->slots;
  return true;
}

// The record of the row just read joins the batch; its cell in the key set is asked for now,
// to be read when the batch is checked.
void joins_batch(LOAD* l, bool sound) {
  const FILE_ZAP& rec = *block_record(*l, l->slots);
  long k = l->slots - l->scrambled;
  l->batch_line[k] = l->in.row_line;
  l->batch_sound[k] = sound;
  l->batch_hash[k] = sound ? sound_key_hash(rec) : key_hash64(rec);
  key_set_prefetch(&l->keys, l->batch_hash[k]);
  l->slots++;
}

// The common row, made into the batch's next record at once; false for one that takes the
// full way.
bool quick_take(LOAD* l) {
  CSV_READER& r = l->in;
  size_t n = quick_row(r.buf + r.at, r.buf + r.end, block_record(*l, l->slots));
  if (n == 0) return false;
  csv_took_row(&r, n);
  joins_batch(l, true);
  return true;
}

// Makes the row read into the batch's next record; false with the fault (one of the rows
// before it in the batch coming first).
bool take_row(LOAD* l) {
  CSV_READER& r = l->in;
  std::string fault;
  bool sound = false;
  if (r.nfields != CSV_FIELDS)
    fault = "expected 11 fields, found " + std::to_string(r.nfields);
  else
    csv_to_record(r.fields, block_record(*l, l->slots), &fault, &sound);
  if (!fault.empty()) return check_batch(l) && fail_row(l, r.row_line, fault);
  joins_batch(l, sound);
  return true;
}

bool write_block(LOAD* l) {
  if (!new_file_write(&l->out, l->block.get(), static_cast<size_t>(l->slots - l->written) * 175))
    return l->out_errno = errno, false;
  l->written = l->slots;
  return true;
}

enum { ROWS_DONE, ROW_FAULT, WRITE_FAULT };

// What stopped a batch: a row, or the new file.
int batch_fault(const LOAD& l) {
  return l.out_errno ? WRITE_FAULT : ROW_FAULT;
}

// After a fault on a row, a fault on a row before it in the batch is the one to report.
int row_fault(LOAD* l, long line, const std::string& why) {
  if (check_batch(l)) fail_row(l, line, why);
  return batch_fault(*l);
}

// Room in the key set for the rows of a CSV file, guessed from the bytes a row takes at the
// start (with a fifth more for shorter rows later); a set that fills grows anyway.
size_t keys_expected(const CSV_READER& r) {
  struct stat st;
  if (fstat(r.fd, &st) != 0 || !S_ISREG(st.st_mode) || r.end == r.at) return KEYS_AT_FIRST;
  size_t sample = std::min(r.end - r.at, size_t{1} << 16);
  size_t lines = static_cast<size_t>(std::count(r.buf + r.at, r.buf + r.at + sample, '\n')) + 1;
  double per_row = static_cast<double>(sample) / static_cast<double>(lines);
  return static_cast<size_t>(static_cast<double>(st.st_size) / per_row * 1.2);
}

// The places that no part makes whose last level is the NAME.EXT of an item in the path before
// them hold an archive's members: they are taken as parts of the tally. One more pass over the
// records, made only when such places are there; false when they could not be read back.
bool archives_backed(LOAD* l) {
  std::unordered_map<std::string, size_t> orphans; // a place's path field, and its place
  std::vector<PART_TALLY::PLACE>& places = l->tally.places;
  for (size_t i = 0; i < places.size(); i++)
    if (!places[i].part && places[i].records > 0)
      orphans.emplace(std::string(places[i].path, 79), i);
  if (orphans.empty()) return true;
  bool read = each_earlier(*l, l->slots, [&](const FILE_ZAP& r, long) {
    char members[79];
    if (r.attr == ATTR_PART || !archive_members_path(r.path, r.name, r.ext, members)) return false;
    auto found = orphans.find(std::string(members, sizeof members));
    if (found != orphans.end()) places[found->second].part = true;
    return false;
  });
  if (!read) l->out_errno = errno;
  return read;
}

int read_rows(LOAD* l) {
  std::string err;
  int got = csv_read_row(&l->in, &err);
  key_set_open(&l->keys, keys_expected(l->in));
  if (got == 0) return row_fault(l, 1, "no header row");
  if (got == 1 && !csv_is_header(l->in.fields, l->in.nfields))
    return row_fault(l, 1, "header is not " + std::string(CSV_HEADER));
  long blank_line = 0;
  while (got == 1) {
    if (blank_line || !quick_take(l)) {
      if ((got = csv_read_row(&l->in, &err)) != 1) break;
      if (blank_line) break; // something after a blank line
      if (l->in.blank) {
        blank_line = l->in.row_line; // only the very last line may be blank
        continue;
      }
      if (!take_row(l)) return batch_fault(*l);
    }
    if (l->slots - l->scrambled == BATCH && !check_batch(l)) return batch_fault(*l);
    if (l->slots - l->written == BLOCK_RECS && !write_block(l)) return WRITE_FAULT;
  }
  if (got < 0) return row_fault(l, l->in.row_line, err);
  if (got == 1) return row_fault(l, blank_line, "empty line");
  if (!check_batch(l)) return batch_fault(*l);
  std::string orphan;
  PART_TALLY::PLACE at;
  if (!archives_backed(l)) return WRITE_FAULT;
  if (tally_orphans(l->tally, &orphan, &at)) {
    fail_row(l, line_of(at.first_slot),
             std::to_string(at.records) + (at.records == 1 ? " record" : " records") + " in " +
                 orphan + ", a part that does not exist");
    return ROW_FAULT;
  }
  return write_block(l) ? ROWS_DONE : WRITE_FAULT;
}

// The CSV's descriptor, or -1 after saying why there is none.
int open_csv(const std::string& csv) {
  if (csv == "-") return 0;
  int fd = open(csv.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    std::fprintf(stderr, "tavorn-fbd: %s: is a folder, not a CSV file\n", csv.c_str());
    return -1;
  }
  if (fd < 0) std::fprintf(stderr, "tavorn-fbd: %s: %s\n", csv.c_str(), std::strerror(errno));
  return fd;
}

int say_target(const std::string& target, int err) {
  std::fprintf(stderr, "tavorn-fbd: %s: %s\n", target.c_str(),
               err == EEXIST ? "already exists" : std::strerror(err));
  return 1;
}

} // namespace

int load_catalog(const std::string& csv, const std::string& target) {
  int in = open_csv(csv);
  if (in < 0) return 1;
  // Past a file-size limit a write then fails with EFBIG and says so, instead of the signal
  // ending the program without a word.
  signal(SIGXFSZ, SIG_IGN);
  LOAD l;
  if (!new_file_open(&l.out, target)) {
    int err = errno;
    if (in != 0) close(in);
    return say_target(target, err);
  }
  csv_open(&l.in, in);
  int got = read_rows(&l);
  key_set_close(&l.keys);
  csv_close(&l.in);
  if (in != 0) close(in);
  if (got == ROW_FAULT) {
    new_file_discard(&l.out);
    std::fprintf(stderr, "tavorn-fbd: %s: line %ld: %s\n",
                 csv == "-" ? "standard input" : csv.c_str(), l.err_line, l.err.c_str());
    return 1;
  }
  if (got == WRITE_FAULT) {
    new_file_discard(&l.out);
    return say_target(target, l.out_errno);
  }
  if (!new_file_commit(&l.out)) return say_target(target, errno);
  return 0;
}
