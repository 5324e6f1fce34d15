// The index of an open catalog: the deleted slots as a bit set; the live slots by the hash of
// their place and name (path, name and extension up to their first blanks), all the slots of one
// hash in one entry; and the live slots of every part, by the hash of its path, in file order.
// It only narrows a search: records are read to confirm what it offers. Private to catalog/.
#pragma once

#include "catalog/hash_table.h"
#include "catalog/record.h"
#include "catalog/record_hash.h"
#include "catalog/slot_set.h"

#include <cstdint>
#include <vector>

// A key's entry refers to its one slot, or, with KEY_GROUP, to the set of its slots.
constexpr uint32_t KEY_GROUP = 0x80000000u;

struct CAT_PART {
  uint32_t hash; // of the path
  SLOT_SET slots;
};

// What the open's pass carries from one record to the next: the head (up to the extension,
// unscrambled) of the live record read last and its path's length, and the run of slots of that
// path met since (first to end - 1), which goes to its part's list in one go when it ends.
constexpr int OPEN_HEAD = 96; // bytes, three vectors of 32
struct OPEN_RUN {
  uint64_t hash = 0; // of the path
  uint32_t first = 0, end = 0;
};
struct OPEN_PATH {
  alignas(32) unsigned char head[OPEN_HEAD] = {};
  int len = -1; // -1 before the first live record
  OPEN_RUN run;
};

struct CAT_INDEX {
  uint32_t nslots = 0;
  std::vector<uint64_t> free_bits; // one bit per slot, set when it is deleted
  uint32_t free_hint = 0;          // no deleted slot lies below it
  HASH_TABLE keys{};               // key hash -> slot, or KEY_GROUP | group
  std::vector<SLOT_SET> groups;    // the slots of keys that more than one live record has
  std::vector<uint32_t> spare_groups;
  HASH_TABLE part_table{}; // path hash -> part
  std::vector<CAT_PART> parts;
  std::vector<uint32_t> spare_parts;
  long recent_parts[2] = {-1, -1}; // the parts met last, the last one first
  uint32_t* open_keys = nullptr; // each slot's key hash from the open, until the key table is built
  uint32_t open_slots = 0, open_live = 0;
  OPEN_PATH open_path;

  CAT_INDEX() = default;
  CAT_INDEX(const CAT_INDEX&) = delete;
  CAT_INDEX& operator=(const CAT_INDEX&) = delete;
  ~CAT_INDEX();
};

// Whether the open's pass uses AVX2: where the processor has it, unless a test asks for the other.
extern bool idx_open_avx2;
// Makes ready for a catalog of nslots records read at open; 0 when no memory could be had.
int idx_reserve(CAT_INDEX* idx, long nslots);
// Adds the next n slots while the catalog is read at open, from their records as they are stored
// (scrambled, 175 bytes apart), nslots of them in all; idx_finish follows the last ones, and only
// then may anything else be asked. Of each record only the deleted byte, the path, the name and
// the extension are looked at, and only its first OPEN_HEAD + 1 stored bytes are read.
void idx_push_stored(CAT_INDEX* idx, const unsigned char* stored, int n);
void idx_finish(CAT_INDEX* idx);
// Adds the slots first to first + count - 1, none of them held yet, to the live slots of the part
// whose path hashes to path, making the part if it is new.
void idx_part_add_run(CAT_INDEX* idx, uint32_t path, uint32_t first, uint32_t count);
// Builds the key table if it is not built yet; 0 when no memory could be had for it (then every
// key is reported absent and every write refused).
int idx_keys_ready(CAT_INDEX* idx);
// Records that slot now holds rec. old is what the slot held while the index has it live (read
// back from the file), else nullptr; slot may be one past the last, which appends it.
void idx_set(CAT_INDEX* idx, uint32_t slot, const FILE_ZAP* old, const FILE_ZAP* rec);
int idx_live(const CAT_INDEX* idx, uint32_t slot);
// The lowest deleted slot, or -1 when there is none.
long idx_lowest_free(CAT_INDEX* idx);
// The lowest live slot from `from` on whose key hashes to key, or -1.
long idx_key_from(CAT_INDEX* idx, uint32_t key, uint32_t from);
// The slots of the part whose path hashes to path, from `from` up to (not including) limit, at
// most max of them, in file order; how many.
int idx_part_slots(const CAT_INDEX* idx, uint32_t path, uint32_t from, uint32_t limit,
                   uint32_t* out, int max);
