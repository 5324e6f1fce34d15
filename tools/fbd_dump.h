// tavorn-fbd dump: the live records of a catalog as CSV on standard output.
#pragma once

// Reports on standard error; returns the exit status.
int dump_catalog(const char* file);
