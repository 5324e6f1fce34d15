// tavorn-fbd report BASE.FBD [--box NAME] [--width N]: the printed inventory of a box (or of
// every box) to keep with its diskettes.
#pragma once

// args: what follows "report" on the command line. Returns the exit status.
int fbd_report(int argc, char** argv);
