// The command line, read before the catalog is opened and the terminal taken over, so that it
// works without a terminal: tavorn [-a IMAGE]... [-b IMAGE]... [--help] [--version].
#pragma once

#include <cstdio>

// Maps the drives named on the command line and returns -1 for the program to go on; or
// prints the help or the version on out and returns 0, or a usage message on err and returns
// 2, for the program to end with that status.
int read_command_line(int argc, char** argv, std::FILE* out, std::FILE* err);
