// Parts of the catalog: their names, kept in upper case (code page 866 Cyrillic letters are
// upper-cased as well), and the two records that make one, the part and its "..".
#pragma once

#include "catalog/record.h"

// Upper-cases the NUL-terminated text s in place: a-z, and the Cyrillic letters but ё.
void struprr(char* s);
// A typed name as a part's name (8, blank-padded): upper-cased, cut at its first blank and
// after 8 characters, any dot kept.
void part_name_from(char* name, const char* text);
// Why a part named name (8) cannot be made in place path (79), or nullptr: a path that would
// be longer than a record holds, a name beginning with a dot (taken for a ".."), or one holding
// a backslash (its path would name another part), or where the program keeps its own records
// ([DISKS] at the root, and in it). The text ends with a line break.
const char* part_unfit(const char* path, const char* name);
// The part record of part name (8) in place path (79), stamped with the present date and time.
void part_record(FILE_ZAP* part, const char* path, const char* name);
// Writes a part and its "..", whose path is the part's own full path, with the part's date and
// time, in one write at the end of the catalog, so that no part is ever left without its way
// back (not by a failed write, nor by a crash); 1, or 0 with errno saying why the write failed.
int insert_part(int fcn, const FILE_ZAP& part);
