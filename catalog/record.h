// The catalog record FILE_ZAP, 175 bytes, exactly as stored (unscrambled) in BASE.FBD: text
// fields blank-padded with no terminator, numbers little-endian, no padding between fields.
// FDAT and FTIM are the DOS packed date and time words.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are little-endian");

#pragma pack(push, 1)
union FDAT {
  uint16_t w;
  struct {
    uint16_t day : 5; // 1..31
    uint16_t mon : 4; // 1..12
    uint16_t yer : 7; // years since 1980
  } x;
};

union FTIM {
  uint16_t w;
  struct {
    uint16_t sec : 5; // seconds / 2
    uint16_t min : 6;
    uint16_t hou : 5;
  } x;
};

struct FILE_ZAP {
  char deleted;  // '*' marks a deleted slot; the program writes a blank for live ones
  char drive;    // 'S'
  char path[79]; // the part holding the record: blanks at the root, else \A\B
  char name[8];
  char ext[3];
  unsigned char attr; // 10h part or back-link, 18h hidden or system, 20h other
  FDAT date;
  FTIM time;
  int32_t size;
  char color; // written as a blank, never read
  char box[6];
  char disk[5];
  uint16_t ndsk;
  char info[60];
};
#pragma pack(pop)

static_assert(sizeof(FDAT) == 2 && sizeof(FTIM) == 2);
static_assert(sizeof(FILE_ZAP) == 175);
static_assert(offsetof(FILE_ZAP, drive) == 1);
static_assert(offsetof(FILE_ZAP, path) == 2);
static_assert(offsetof(FILE_ZAP, name) == 81);
static_assert(offsetof(FILE_ZAP, ext) == 89);
static_assert(offsetof(FILE_ZAP, attr) == 92);
static_assert(offsetof(FILE_ZAP, date) == 93);
static_assert(offsetof(FILE_ZAP, time) == 95);
static_assert(offsetof(FILE_ZAP, size) == 97);
static_assert(offsetof(FILE_ZAP, color) == 101);
static_assert(offsetof(FILE_ZAP, box) == 102);
static_assert(offsetof(FILE_ZAP, disk) == 108);
static_assert(offsetof(FILE_ZAP, ndsk) == 113);
static_assert(offsetof(FILE_ZAP, info) == 115);

constexpr unsigned char ATTR_PART = 0x10;
constexpr unsigned char ATTR_HIDDEN = 0x18;
constexpr unsigned char ATTR_FILE = 0x20;
