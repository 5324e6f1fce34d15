// Every change a command makes to the catalog goes through here: a write that fails (a full
// disk, a file-size limit, an error of the device) is shown at once in a window that names the
// catalog and the reason, and the command stops; a catalog that can only be read is refused
// before anything is asked. What was written is made durable by flush_catalog.
#pragma once

#include "catalog/record.h"

// insert, change and delete_rec of the catalog: 1 when the record reached the file; 0 after
// the error window was shown.
int store_insert(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len);
int store_change(int fcn, FILE_ZAP* buff, long len);
int store_delete(int fcn, FILE_ZAP* buff, long len);
// The outcome of a write made by the catalog layer's own operations (a rename): 1 when ok is
// 1; 0 after the error window (errno says why).
int store_written(int ok);
// A part and its ".." (insert_part); when the ".." fails the part is taken back.
int store_part(int fcn, const FILE_ZAP& part);
// A part and the ".." given for it, in one write (append_pair): neither is stored when it fails.
int store_pair(int fcn, const FILE_ZAP& part, const FILE_ZAP& back);
// A part and its ".." marked deleted in one write (delete_pair): neither is when it fails.
int store_delete_pair(int fcn, const FILE_ZAP& part, const FILE_ZAP& back);
// Makes what was written since the last flush survive a power cut; 0 after the error window.
int flush_catalog(int fcn);
// 1, after the warning, when the catalog can only be read; a command that would write stops.
int refuse_read_only();
// The window of start-up that says, once, that the catalog can only be read.
void warn_read_only_catalog();
