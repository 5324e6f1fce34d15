// The tool's options and usage texts, shared by its commands: the messages are the tool's own,
// named "tavorn-fbd" whatever the program was started as.
#include "tools/fbd_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int fbd_usage_error(const FBD_COMMAND* command, const char* what) {
  std::fprintf(stderr, "tavorn-fbd: %s\n", what);
  if (command)
    std::fprintf(stderr, "usage: tavorn-fbd %s\nTry 'tavorn-fbd %s --help'.\n", command->usage,
                 command->name);
  else
    std::fprintf(stderr, "Try 'tavorn-fbd --help'.\n");
  return 2;
}

const char* refused_option(char** argv) {
  // Static because the pointer returned outlives the call; the next short option refused
  // overwrites the text.
  static char one[3] = "-?";
  const char* last = argv[optind - 1];
  // An unknown long option leaves optopt at 0, but a known one given a value it does not take, as
  // --help=x, sets it to 'h'; the "--" test then still shows the whole argument.
  if (optopt == 0 || std::strncmp(last, "--", 2) == 0) return last;
  one[1] = static_cast<char>(optopt);
  return one;
}

int fbd_command_help(const FBD_COMMAND& command) {
  std::printf("usage: tavorn-fbd %s\n\n%s", command.usage, command.about);
  return fbd_output_status(0);
}

int fbd_output_status(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  // The stream's error flag may stem from an earlier write, with errno 0 by now; EIO then stands
  // in.
  std::fprintf(stderr, "tavorn-fbd: standard output: %s\n", std::strerror(errno ? errno : EIO));
  return 1;
}

int fbd_plain_options(const FBD_COMMAND& command, int argc, char** argv, int* status) {
  static const option LONG[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
  opterr = 0;
  // In glibc, 0 rather than 1 also resets the scan state getopt keeps between calls.
  optind = 0;
  char what[200];
  for (int c; (c = getopt_long(argc, argv, ":h", LONG, nullptr)) != -1;) {
    if (c == 'h') return *status = fbd_command_help(command), -1;
    std::snprintf(what, sizeof what, "%s: unknown option %s", command.name, refused_option(argv));
    return *status = fbd_usage_error(&command, what), -1;
  }
  // getopt_long has by default moved the operands behind the options, so "A --help" still finds
  // the option and this difference counts operands alone.
  int operands = argc - optind;
  if (operands < command.operands_min || operands > command.operands_max) {
    std::snprintf(what, sizeof what, "%s: %s", command.name,
                  operands < command.operands_min ? "too few arguments" : "too many arguments");
    return *status = fbd_usage_error(&command, what), -1;
  }
  return optind;
}
