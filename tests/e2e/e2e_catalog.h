// The end-to-end tests' catalogs: BASE.FBD made in a test's folder by the catalog tool from CSV
// rows, as a user's backup is loaded.
#pragma once

#include "tests/e2e/vterm_terminal.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifdef TAVORN_FBD_BIN
// Loads the rows (after the header) into dir's BASE.FBD: the load command when the tool refused
// them, or an empty text.
inline std::string load_catalog_rows(const ScratchDir& dir, const std::string& rows) {
  std::ofstream(dir.file("items.csv")) << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n"
                                       << rows;
  std::string cmd = "cd '" + dir.path + "' && '" TAVORN_FBD_BIN "' load items.csv BASE.FBD";
  return std::system(cmd.c_str()) == 0 ? std::string() : cmd;
}

// tavorn started in dir on the catalog there, up to its first screen: an empty text, or the
// screen it showed instead.
inline std::string start_tavorn_in(const ScratchDir& dir, std::unique_ptr<VtermTerminal>* t) {
  TermOptions opt;
  opt.cwd = dir.path;
  *t = std::make_unique<VtermTerminal>(std::vector<std::string>{TAVORN_BIN}, opt);
  return (*t)->wait_for_text("10Quit") ? std::string() : describe_screen(**t);
}
#endif
