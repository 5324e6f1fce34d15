// The load: rows are read in large blocks and made into records in place in the output block;
// a batch of them at a time is checked for what the catalog cannot hold and scrambled, and the
// block is written into an unnamed file that gets the target's name only when every row was
// sound and every byte reached the disk. A repeated path, name and extension is found through
// a table of the first record of each key, confirmed against the earlier record itself.
#include "tools/fbd_load.h"
#include "catalog/catalog_file.h"
#include "tools/fbd_csv_reader.h"
#include "tools/fbd_faults.h"
#include "tools/fbd_new_file.h"
#include "tools/fbd_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long BLOCK_RECS = 4096;      // written at a time, scrambled
constexpr long BATCH = 64;             // made into records before they are checked and scrambled
constexpr long TYPICAL_ROW_BYTES = 56; // for the first size of the key table
static_assert(BLOCK_RECS % BATCH == 0, "a block is written after its last batch is checked");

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
  KEY_TABLE keys;
  std::string err;
  long err_line = 0;
};

// The line of a record that was taken: every row before the one refused took one line after
// the header, since a text that holds a newline is refused.
long line_of(long slot) {
  return slot + 2;
}

FILE_ZAP* block_record(const LOAD& l, long slot) {
  return reinterpret_cast<FILE_ZAP*>(l.block.get() + (slot - l.written) * 175);
}

// The record in a slot made before: in the block (plain while in the batch), or in the file.
bool earlier_record(const LOAD& l, long slot, FILE_ZAP* rec) {
  if (slot >= l.scrambled) return *rec = *block_record(l, slot), true;
  if (slot >= l.written)
    *rec = *block_record(l, slot);
  else if (pread(l.out.fd, rec, 175, static_cast<off_t>(slot) * 175) != 175)
    return false;
  decrypt(reinterpret_cast<char*>(rec), 175);
  return true;
}

bool fail_row(LOAD* l, long line, const std::string& why) {
  l->err = why;
  l->err_line = line;
  return false;
}

// Whether a record before slot has its key; false with the fault when one has.
bool key_is_new(LOAD* l, long slot, uint64_t hash, long line) {
  const FILE_ZAP& rec = *block_record(*l, slot);
  long first = key_first(&l->keys, hash, static_cast<uint32_t>(slot), [&](long s) {
    FILE_ZAP other; // read only for an equal hash
    return earlier_record(*l, s, &other) && same_key(other, rec);
  });
  if (first < 0) return true;
  return fail_row(l, line,
                  key_text(rec) + " is already on line " + std::to_string(line_of(first)) +
                      " (the same path, name and extension)");
}

// Checks the batch's records in row order and scrambles them; false with the first fault. Each
// record's cell of the key table is asked for before the first is looked at.
bool check_batch(LOAD* l) {
  long n = l->slots - l->scrambled;
  for (long k = 0; k < n; k++) {
    const FILE_ZAP& rec = *block_record(*l, l->scrambled + k);
    l->batch_hash[k] = l->batch_sound[k] ? sound_key_hash(rec) : key_hash64(rec);
    key_prefetch(&l->keys, l->batch_hash[k]);
  }
  for (long k = 0; k < n; k++) {
    long slot = l->scrambled + k;
    std::string fault = l->batch_sound[k] ? "" : record_fault(*block_record(*l, slot));
    if (!fault.empty()) return fail_row(l, l->batch_line[k], fault);
    if (!key_is_new(l, slot, l->batch_hash[k], l->batch_line[k])) return false;
  }
  for (long k = 0; k < n; k++) crypt(l->block.get() + (l->scrambled + k - l->written) * 175, 175);
  l->scrambled = l->slots;
  return true;
}

// Makes the row into the batch's next record; false with the fault (one of the rows before it
// in the batch coming first).
bool take_row(LOAD* l) {
  CSV_READER& r = l->in;
  FILE_ZAP* rec = block_record(*l, l->slots);
  std::string fault;
  bool sound = false;
  if (r.nfields != CSV_FIELDS)
    fault = "expected 11 fields, found " + std::to_string(r.nfields);
  else
    csv_to_record(r.fields, rec, &fault, &sound);
  if (!fault.empty()) return check_batch(l) && fail_row(l, r.row_line, fault);
  l->batch_line[l->slots - l->scrambled] = r.row_line;
  l->batch_sound[l->slots - l->scrambled] = sound;
  l->slots++;
  return true;
}

bool write_block(LOAD* l) {
  if (!write_all(l->out.fd, l->block.get(), static_cast<size_t>(l->slots - l->written) * 175))
    return false;
  l->written = l->slots;
  return true;
}

enum { ROWS_DONE, ROW_FAULT, WRITE_FAULT };

// After a fault on a row, a fault on a row before it in the batch is the one to report.
int row_fault(LOAD* l, long line, const std::string& why) {
  if (check_batch(l)) fail_row(l, line, why);
  return ROW_FAULT;
}

int read_rows(LOAD* l) {
  std::string err;
  int got = csv_read_row(&l->in, &err);
  if (got == 0) return row_fault(l, 1, "no header row");
  if (got == 1 && !csv_is_header(l->in.fields, l->in.nfields))
    return row_fault(l, 1, "header is not " + std::string(CSV_HEADER));
  long blank_line = 0;
  while (got == 1 && (got = csv_read_row(&l->in, &err)) == 1) {
    if (blank_line) break; // something after a blank line
    if (l->in.blank) {
      blank_line = l->in.row_line; // only the very last line may be blank
      continue;
    }
    if (!take_row(l)) return ROW_FAULT;
    if (l->slots - l->scrambled == BATCH && !check_batch(l)) return ROW_FAULT;
    if (l->slots - l->written == BLOCK_RECS && !write_block(l)) return WRITE_FAULT;
  }
  if (got < 0) return row_fault(l, l->in.row_line, err);
  if (got == 1) return row_fault(l, blank_line, "empty line");
  if (!check_batch(l)) return ROW_FAULT;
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

size_t rows_expected(int fd) {
  struct stat st;
  bool known = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  return known ? static_cast<size_t>(st.st_size) / TYPICAL_ROW_BYTES : 0;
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
  key_reserve(&l.keys, rows_expected(in));
  int got = read_rows(&l);
  int err = errno;
  key_free(&l.keys);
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
    return say_target(target, err);
  }
  if (!new_file_commit(&l.out)) return say_target(target, errno);
  return 0;
}
