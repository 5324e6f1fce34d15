// The function-key command that is not built yet: the diskette's label. Its key is dispatched
// and, for now, does nothing.
#include "commands/commands.h"

void key_f2(int) {}
