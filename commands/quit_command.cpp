// The quit question of F10: " Quit " ends the program, " Cancel " and Esc go on.
#include "commands/commands.h"
#include "screen/choices.h"
#include "screen/palette.h"
#include "screen/windows.h"

int quit = 1;

int key_F10() {
  WINDW ws = msg_window(5, 0, ATTR_WHITE);
  draw_msg(&ws, "  T A V O R N  \nDo you wish to quit the TAVORN ?\n%12c\n", ' ');
  const char* buttons[] = {" Quit ", " Cancel ", ""};
  int chc = get_chc(&ws, buttons, ATTR_CYAN);
  clear_msg(&ws);
  return chc;
}
