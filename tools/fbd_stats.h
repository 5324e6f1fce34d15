// tavorn-fbd stats and dups: the Boxes window's figures as CSV (a row a box, or a diskette),
// and the files kept on more than one diskette, a group a block of rows.
#pragma once

#include "tools/fbd_options.h"

// stats BASE.FBD [--disks]; 0, or 2 when the catalog or the output failed.
int fbd_stats(const char* base, bool disks);
// dups BASE.FBD; 0 with groups listed, 1 when there are none, 2 on a failure.
int fbd_dups(const char* base);
// The stats command line ([--disks] BASE.FBD, --help) and its run.
int fbd_stats_command(const FBD_COMMAND& c, int argc, char** argv);
