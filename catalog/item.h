// One item of a panel's table: a catalog record or a directory entry as a panel lists it, with
// the mark that says whether it is selected. Its records are made in catalog/item_record.h.
#pragma once

#include "catalog/record.h"

#include <cstddef>
#include <cstdint>

// The item's mark, kept as the attribute its name is drawn in: plain or selected.
constexpr unsigned char COLOR_PLAIN = 0x1B;
constexpr unsigned char COLOR_SELECTED = 0x1E;

#pragma pack(push, 1)
struct ITEM_STRU {
  unsigned char attr; // 10h part, 18h hidden or system, 20h other
  char name[8];
  char ext[3];
  FDAT date;
  FTIM time;
  int32_t size;
  unsigned char color; // COLOR_PLAIN or COLOR_SELECTED
  char box[6];
  char disk[5];
  uint16_t ndsk;
  char info[60];
};
#pragma pack(pop)
static_assert(sizeof(ITEM_STRU) == 94);
static_assert(offsetof(ITEM_STRU, date) == 12 && offsetof(ITEM_STRU, color) == 20);
