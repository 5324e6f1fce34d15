// tavorn-fbd html BASE.FBD DIR [--title TEXT]: the catalog as a static web site in DIR.
#pragma once

#include "tools/fbd_options.h"

const char* fbd_html_usage();
const char* fbd_html_about();
// argv[0] is the command's name. Returns the exit status.
int fbd_html(const FBD_COMMAND& c, int argc, char** argv);
