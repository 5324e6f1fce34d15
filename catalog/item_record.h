// Items and catalog records made from each other where a panel and the catalog tool share the
// making: a directory entry as an item, and the record Copy stores for an item.
#pragma once

#include "catalog/item.h"
#include "catalog/record.h"

struct FIND_RESULT;

// One directory entry as a DISK table lists it, with the box and disk of the diskette's label
// (11 characters); Copy makes a catalog record of such an item.
void disk_item(ITEM_STRU* it, const FIND_RESULT& f, const char* label);
// A record after clear_buff with the item's name, extension, kind, date, time, size, box, disk
// and note, in place `path` (79 characters) of `drive`, ndsk 1.
void record_from_item(FILE_ZAP* rec, const ITEM_STRU& it, unsigned char drive, const char* path);
