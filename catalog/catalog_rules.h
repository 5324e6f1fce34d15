// What the catalog can hold and give back through a dump and a load: texts without control
// characters, item names that are not empty and hold no backslash, blank or dot inside, and
// dates and times that a calendar and a clock have. Names from outside (a diskette's directory,
// an archive's members, a volume label) are mended here to what the catalog can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// 00h to 1Fh and 7Fh: the bytes that end, break or steer a line of text.
inline bool is_control(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}
bool holds_control(const char* text, size_t n);

// Why the blank-padded name (8) and extension (3) of an item cannot be catalogued as they are
// ("holds a control character", "is empty", "begins with a dot" as "." and ".." do, "holds a
// backslash", "has a blank inside"), or nullptr when they can.
const char* item_name_fault(const char* name, const char* ext);

// NAME.EXT (len bytes, as a directory or an archive gives it, the extension after the last dot)
// into the blank-padded name (8) and extension (3): each control character, backslash, blank or
// dot inside a field becomes '_', and an empty name "_". 1 when anything was changed, the note
// (60) then saying what the name was (`named "F\x0a.TXT"`); 0 when the name is taken as it is.
int catalog_item_name(const char* text, size_t len, char* name, char* ext, char* note);

// A volume label (11) with its control characters as '_'; 1 when it had any.
int mend_label(char* label);

// The bytes with each control character written \xNN (lower-case hex), for messages.
std::string escaped_text(const char* p, size_t n);

bool date_possible(int year, int month, int day);
bool time_possible(int hour, int minute, int second);
// A DOS packed date and time that can be; a date word of 0 stands for no date and passes.
bool stamp_possible(uint16_t date, uint16_t time);
