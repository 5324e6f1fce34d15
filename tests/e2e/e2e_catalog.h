// The end-to-end tests' catalogs: BASE.FBD made in a test's folder by the catalog tool from CSV
// rows, as a user's backup is loaded.
#pragma once

#include "tests/e2e/vterm_terminal.h"

#include <cstdlib>
#include <fstream>
#include <string>

#ifdef TAVORN_FBD_BIN
// Loads the rows (after the header) into dir's BASE.FBD: the load command when the tool refused
// them, or an empty text.
inline std::string load_catalog_rows(const ScratchDir& dir, const std::string& rows) {
  std::ofstream(dir.file("items.csv")) << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n"
                                       << rows;
  std::string cmd = "cd '" + dir.path + "' && '" TAVORN_FBD_BIN "' load items.csv BASE.FBD";
  return std::system(cmd.c_str()) == 0 ? std::string() : cmd;
}
#endif
