// The tavorn program: a two-panel catalog manager for files kept on diskettes. It works on
// BASE.FBD in the current directory; -a and -b name the images or devices of drives A: and B:.
#include "app/command_line.h"
#include "app/tavorn.h"

#include <cstdio>

int main(int argc, char** argv) {
  int status = read_command_line(argc, argv, stdout, stderr);
  if (status >= 0) return status;
  return run_tavorn();
}
