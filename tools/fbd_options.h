// The tool's command lines, read as Debian's programs read theirs (getopt_long): -h and --help,
// --opt=value or --opt value, -- before an operand that starts with "-"; a usage error names
// the tool, says what is wrong and ends with status 2.
#pragma once

#include <getopt.h>

// What one command of the tool is: its name, its usage line (after "tavorn-fbd "), the lines
// that say what it does and what its options are, and its operands.
struct FBD_COMMAND {
  const char* name;
  const char* usage;
  const char* about;
  int operands_min, operands_max;
};

// The usage error: "tavorn-fbd: WHAT", then the usage line of the command (or of the whole tool
// when command is nullptr), on standard error; returns 2.
int fbd_usage_error(const FBD_COMMAND* command, const char* what);
// The text of an option getopt_long refused.
const char* refused_option(char** argv);
// The command's help, on standard output; 0, or 1 when it could not be written.
int fbd_command_help(const FBD_COMMAND& command);
// Ends a run whose results went to standard output: status when everything was written, else 1
// with the reason on standard error.
int fbd_output_status(int status);
// Reads the options of a command that has none but --help: the place of its first operand in
// argv, or -1 with *status the status to end with (0 after the help, 2 on a usage error).
int fbd_plain_options(const FBD_COMMAND& command, int argc, char** argv, int* status);
