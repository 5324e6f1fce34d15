// The function-key commands that are not built yet: label, input, edit, copy, move, make part
// and delete. Their keys are dispatched and, for now, do nothing.
#include "commands/commands.h"

void key_f2(int) {}
void key_f3(int) {}
void key_f4(int) {}
void key_f5(int) {}
void key_f6(int) {}
void key_f7(int) {}
void key_f8(int) {}
