// A diskette's identity kept in the catalog: its volume serial number (when its boot sector has
// one), its size and its free space, one ordinary record per diskette in the part [DISKS] at the
// root, a name that no diskette directory can take ([ and ] are not in DOS's names).
#pragma once

#include "catalog/record.h"

#include <cstdint>
#include <string>
#include <vector>

// The part of the program's own records: the diskettes' identities (named by their serial) and
// a rename of a box or a diskette under way (RENAMING). Its records are kept out of Find, the
// figures and the duplicates.
constexpr const char IDENTITY_PART[] = "[DISKS] "; // the part's name field (8)
constexpr const char IDENTITY_PLACE[] = "\\[DISKS]";
bool reserved_path(const char* path);
// Whether a user's record of name (8) at path (79) would go where the program keeps its own:
// into that part or below it, or as a part or an item of the part's name at the root (in any
// case, since part names are upper-cased).
bool reserved_for_program(const char* path, const char* name);

struct DISK_ID {
  char box[6], disk[5]; // the names the diskette's label gave it
  int has_serial;       // the boot sector carries the extended signature 29h
  uint32_t serial;
  long long size, free; // bytes; -1 when not known
};

// The path field (79) of a reserved place.
void reserved_field(char* path, const char* place);
// The record of an identity: path IDENTITY_PLACE, name the serial as eight hex digits (or
// NOSERIAL), extension `nth` (1 to 999, blank for 0) to keep two diskettes of one serial
// apart, box and disk the labels, size the diskette's size, the note the figures in words.
void identity_record(FILE_ZAP* rec, const DISK_ID& id, int nth);
// The identity a live record of IDENTITY_PLACE holds, when it has the whole shape that
// identity_record gives it (the name, extension and note agreeing); false for any other record
// (the rename's, a user's).
bool identity_of(const FILE_ZAP& rec, DISK_ID* id);
// 1A2B-3C4D, as DOS shows a volume serial number.
std::string serial_text(uint32_t serial);
// Every identity kept for the box and disk (6 and 5), read through the index's list of the
// reserved part; the slot of each in *slots when slots is not null.
std::vector<DISK_ID> identities_of(int fcn, const char* box, const char* disk,
                                   std::vector<long>* slots = nullptr);
// The identity that is this diskette: the same names and serial (or, without a serial, the same
// names and no serial); -1 when none is kept.
int same_diskette_at(const std::vector<DISK_ID>& kept, const DISK_ID& id);
// An identity of the same names but another serial, both known: the diskette it would be
// taken for; -1 when there is none.
int other_serial_at(const std::vector<DISK_ID>& kept, const DISK_ID& id);
// The record to store for the identity: the kept record rewritten when it is this diskette
// (*there 1, the catalog positioned after it for change; 2 when it says the same already but
// for its stamp, and nothing need be written), else a new one (*there 0, for insert) with the
// first extension free for its serial.
void identity_to_store(int fcn, const DISK_ID& id, FILE_ZAP* rec, int* there);
// The same, with the identities kept for the diskette's names already read (identities_of);
// from_nth, for a diskette not kept, is an extension below which every one of its serial is
// known to be taken.
void identity_to_store(int fcn, const std::vector<DISK_ID>& kept, const DISK_ID& id, FILE_ZAP* rec,
                       int* there, int from_nth = 0);
