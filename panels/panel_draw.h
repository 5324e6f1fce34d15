// Drawing a panel from its state and items: frame, headings, items, cursor bar, path title,
// info or selection line, box-and-disk area or notice, key bar. Rows are relative to `rows`
// (24): the panel covers rows 0 to rows - 2 and columns xb to xb + 39.
#pragma once

void show_tabl(int nt);
void draw_tabl(int nt);
void fill_tabl(int nt);
void put_item(int nt, unsigned int pos, unsigned char attr);
void draw_rabbit(int nt, unsigned int pos, unsigned char attr);
void info_tabl(int nt);
void draw_head(int nt);
void draw_path(int nt, unsigned char attr);
void draw_info(int nt);
void draw_inf_line(int nt);
void draw_sel_line(int nt);
void draw_cord(int nt, int pos);
void draw_recl(int nt);
void draw_key_bar(int nt);
// The labels of key fkey (1 to 10) on a BASE and on a DISK table, six characters each.
void set_key_label(int fkey, const char* base, const char* disk);
void activ_tabl(int nt);
void passiv_tabl(int nt);
void clear_tabl(int nt);
