// Blank-padded text: fixed-width fields with no terminator, where a blank (20h) ends the text
// and NUL is an ordinary byte; case matters. `targ` is written (or compared first), `dest` read.
// 8.3 names: an 8-byte name and a 3-byte extension, or a 12-byte merged NAME.EXT.
#pragma once

void blncpy(char* targ, const char* dest, int count);
void blncat(char* targ, const char* dest, int count);
void blnend(char* targ);
int blncmp(const char* targ, const char* dest, int count);
void namesplit(const char* fullname, char* name, char* ext);
void namemerg(char* targ, const char* dst1, const char* dst2);
