// tavorn-fbd report BASE.FBD [--box NAME] [--width N]: the printed inventory of a box (or of
// every box) to keep with its diskettes.
#pragma once

#include "tools/fbd_options.h"

const char* fbd_report_usage();
const char* fbd_report_about();
// argv[0] is the command's name. Returns the exit status.
int fbd_report(const FBD_COMMAND& c, int argc, char** argv);
