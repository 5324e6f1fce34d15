// The tavorn program: a two-panel catalog manager for files kept on diskettes. It works on
// BASE.FBD in the current directory and takes no arguments.
#include "app/tavorn.h"

int main() {
  return run_tavorn();
}
