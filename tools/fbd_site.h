// tavorn-fbd html BASE.FBD DIR [--title TEXT]: the catalog as a static web site in DIR.
#pragma once

// args: what follows "html" on the command line. Returns the exit status.
int fbd_html(int argc, char** argv);
