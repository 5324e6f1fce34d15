// The index of an open catalog: for every slot the hash of its place and name (path, name and
// extension as blncmp compares them), the deleted slots as a bit set, and an open-addressing
// table of the live slots by that hash. It only narrows a search: records are read to confirm.
#pragma once

#include "catalog/record.h"

#include <cstdint>
#include <vector>

struct CAT_INDEX {
  std::vector<uint32_t> slot_hash; // one per slot; meaningless for a deleted slot
  std::vector<uint64_t> free_bits; // bit set per deleted slot
  std::vector<uint32_t> table;     // live slot numbers, IDX_EMPTY where none
  uint32_t live = 0;
  uint32_t free_hint = 0; // no deleted slot lies below it
};

constexpr uint32_t IDX_EMPTY = 0xFFFFFFFFu;

uint32_t key_hash(const FILE_ZAP* rec);
void idx_reserve(CAT_INDEX* idx, long nslots);
// Adds the next slot while the catalog is read at open; idx_build_table follows the last one.
void idx_push(CAT_INDEX* idx, const FILE_ZAP* rec);
void idx_build_table(CAT_INDEX* idx);
// Records that slot now holds rec; slot may be one past the last, which appends it.
void idx_set(CAT_INDEX* idx, uint32_t slot, const FILE_ZAP* rec);
// The lowest deleted slot, or -1 when there is none.
long idx_lowest_free(CAT_INDEX* idx);
// The live slots whose hash is h, in ascending order.
void idx_candidates(const CAT_INDEX* idx, uint32_t h, std::vector<uint32_t>* out);
