// The catalog named on the tool's command line: the file of that name, or the one file beside
// it whose name differs only in case (a catalog copied from a DOS diskette as base.fbd).
#pragma once

#include <string>

// The file to read for the name given; "" after saying why there is none to choose.
std::string catalog_to_read(const std::string& given);
// The file the given name would make; "" after saying that a catalog is there already.
std::string catalog_to_make(const std::string& given);
// openf_read with the messages: why it failed, or that a running tavorn has it open. -1 on
// failure.
int open_for_reading(const std::string& file, int flags);
