// The file that is the catalog in a folder. A catalog copied from a DOS diskette often arrives
// in lower case (base.fbd): when the wanted name is missing, a file of that name in another case
// is the catalog, so that a new empty one is not made beside it.
#pragma once

#include <string>

// The name, within folder, to open as the catalog `name`: name itself when something of that
// name is there or no file differs from it only in case; the one file that does. When two or
// more do, none is taken, since either could be the one meant: "" with the reason in *why.
std::string catalog_name(const std::string& folder, const std::string& name, std::string* why);
