// One pass over every whole record of an open catalog, split into runs of slots that several
// threads read at once (each in blocks, with its own buffer), for the passes that only sum
// what they read (the boxes' figures, the duplicates). Private to catalog/.
#pragma once

#include "catalog/catalog_handle.h"

// take(ctx, part, stored, first, n): n records as stored, from slot first on, of run `part`;
// every record of run k lies before those of run k + 1, and each run comes in slot order.
using RUN_SINK = void (*)(void* ctx, int part, const unsigned char* stored, long first, long n);
// How many runs a pass over the catalog takes: one for a small catalog, else one a processor,
// at most 16.
int pass_runs(const CAT_FILE* f);
// 1, or 0 when a read failed (what was handed over before it stays handed over).
int pass_in_runs(CAT_FILE* f, int runs, RUN_SINK take, void* ctx);
