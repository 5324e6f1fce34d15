// The structural check of a catalog: a torn tail, parts without their ".." record, and records
// whose part does not exist.
#pragma once

// Reports each fault on standard output; returns how many it found (-1 on a read error).
int check_catalog(int fd, const char* name);
