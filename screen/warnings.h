// The program's warnings, each a red window with an " Ok " button, through which the commands
// and the panel filling refuse an action or report a limit.
#pragma once

// Shows warning num (0 to 8) and waits for " Ok ". limit is the item count that warning 0
// names: the capacity of an item table.
void message(int num, long limit = 0);
// Tells the user that the catalog ends in a record cut short, which is not listed and which the
// next record stored at the end goes over.
void warn_torn_catalog(long bytes);
// Tells the user that the help file holds no page to show.
void warn_damaged_help();
// Tells the user that an archive could not be read whole (damaged, or going on on another
// diskette): its listing shows what could be read.
void warn_damaged_archive();
// Tells the user, once at the end of a Copy, that archives it stored could not be read whole
// (damaged, or going on on another diskette): the catalog holds what could be read of them.
// name is the archive's NAME.EXT when there was one (archives is 1).
void warn_damaged_copy(int archives, const char* name);
// Tells the user that a diskette's directory broke off, and why (`why`: "bad sector 40"): its
// listing shows the entries before the break.
void warn_broken_directory(const char* why);
// Tells the user that an archive item cannot be moved or renamed with its members: their
// paths would be longer than a record holds, or would lie inside the archive itself.
void warn_members_unfit();
