// tavorn-fbd add: a whole box of diskette images catalogued in one command, each image's files
// made into records as Copy from a DISK table makes them, its directories into parts.
#pragma once

#include "tools/fbd_options.h"

// The command line from "add" on: add [--box NAME] [--flat] [--label] BASE.FBD S:\PART
// IMAGE_OR_FOLDER... The exit status: 0, 1 when an image was not catalogued or the catalog
// could not be written (or is in use), 2 on a usage error.
int fbd_add(const FBD_COMMAND& c, int argc, char** argv);
// Its usage line and what it does, for the tool's help.
const char* fbd_add_usage();
const char* fbd_add_about();
