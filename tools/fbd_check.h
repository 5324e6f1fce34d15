// tavorn-fbd check: the faults of a catalog. Structure: a torn tail, parts without their ".."
// record, records whose part does not exist. Records: what the catalog cannot hold (see
// record_fault), and live records that share a path, name and extension, of which only the
// first is ever found.
#pragma once

// Lists each fault on standard output; returns the exit status (0 for a sound catalog).
int check_catalog(const char* file);
