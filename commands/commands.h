// The function-key commands of the main loop. Each takes the active panel; key_f9 returns the
// active panel after the menu, key_F10 0 when the user chose to quit.
#pragma once

void key_f1();
void key_f2(int nt);
void key_f3(int nt);
void key_f4(int nt);
void key_f5(int nt);
void key_f6(int nt);
void key_f7(int nt);
void key_f8(int nt);
int key_f9(int nt);
int key_F10();
// The main loop runs while this is not 0; F10 sets it to what the quit question answered.
extern int quit;
