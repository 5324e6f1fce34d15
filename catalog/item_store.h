// Storing one item: the date and time stamp, the count of what a part holds, and (with the
// commands) the dialogs that take box, disk and note and the store with its collision question.
#pragma once

#include "catalog/record.h"

extern unsigned char owrwrt; // 01h overwrite all further collisions, 80h ask no more notes

void setdatetime(FILE_ZAP* buff);
int scan_files(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len);
