// tavorn-fbd load: a new catalog from a CSV, all of it or nothing.
#pragma once

#include <string>

// csv is a file name, or "-" for standard input. Reports on standard error; returns the exit
// status (0, or 1 with no target made).
int load_catalog(const std::string& csv, const std::string& target);
