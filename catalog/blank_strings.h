// Blank-padded text: fixed-width fields with no terminator, where a blank (20h) ends the text
// and NUL is an ordinary byte; case matters. `targ` is written (or compared first), `dest` read.
// 8.3 names: an 8-byte name and a 3-byte extension, or a 12-byte merged NAME.EXT.
#pragma once

void blncpy(char* targ, const char* dest, int count);
void blncat(char* targ, const char* dest, int count);
void blnend(char* targ);
int blncmp(const char* targ, const char* dest, int count);
// The length of a text as blncmp sees it: up to its first blank, at most width.
int blnlen(const char* p, int width);
// blncmp(field, text, width) for a text of length len = blnlen(text, width), known beforehand:
// one memcmp, for scans that hold one text against every record.
int blnsame(const char* field, const char* text, int len, int width);
void namesplit(const char* fullname, char* name, char* ext);
void namemerg(char* targ, const char* dst1, const char* dst2);
