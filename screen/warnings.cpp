// The program's nine warnings, through which commands and the panel filling refuse an action or
// report a limit, each a red window answered with " Ok ".
#include "screen/warnings.h"
#include "screen/choices.h"
#include "screen/palette.h"
#include "screen/windows.h"

namespace {
// Shows fixed warning texts in a red window and waits for the answer before returning. Each call
// builds its own WINDW, draws a printf-style text into it, then hands the same window to
// answer_ok, which runs the button and clears the window. message picks a text from this table by
// index, while the warn_ functions carry their own. Each text ends in %12c, given a blank, which
// leaves a last line twelve columns wide. Entry 0 alone takes a number before that blank, so the
// order of the table matters to callers and to message.
const char* const warnings[] = {
    " Warning \nThere is not enough memory\nto allocate more then %i items\n%12c\n",
    " Warning \nYou can't Copy/Move the item\nto the DISK table\n%12c\n",
    " Warning \nYou can't Move/Rename the item\nfrom the DISK table\n%12c\n",
    " Warning \nYou can't Input/Edit the item\nat the DISK table\n%12c\n",
    " Warning \nYou can't work with the Label\nat the BASE table\n%12c\n",
    " Warning \nYou can't Delete the item\nat the DISK table\n%12c\n",
    " Warning \nYou can't create the Part\nat the DISK table\n%12c\n",
    " Warning \nYou can't Move/Rename the item\nat the DISK table\n%12c\n",
    " Warning \nSorry there is no TAVORN.HLP\nin the current directory.\n%12c\n",
};
constexpr int warning_count = sizeof warnings / sizeof warnings[0];

// A window drawn as the warnings are, answered with " Ok ".
void answer_ok(WINDW* ws) {
  // The empty string ends the list of buttons, as no count is passed.
  const char* ok[] = {" Ok ", ""};
  get_chc(ws, ok, ATTR_WHITE);
  clear_msg(ws);
}
} // namespace

// A num outside the table, such as 9 or -1, returns with nothing drawn. limit is read only for num
// 0.
void message(int num, long limit) {
  if (num < 0 || num >= warning_count) return;
  WINDW ws = msg_window(5, 1, ATTR_RED);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The arguments must match the format: entry 0 reads an int for %i, hence the cast from long,
  // and then the blank; the others read the blank alone.
  if (num == 0)
    draw_msg(&ws, warnings[0], static_cast<int>(limit), ' ');
  else
    draw_msg(&ws, warnings[num], ' ');
#pragma GCC diagnostic pop
  answer_ok(&ws);
}

void warn_torn_catalog(long bytes) {
  WINDW ws = msg_window(5, 1, ATTR_RED);
  draw_msg(
      &ws,
      " Warning \nBASE.FBD ends in a record cut short\n(%li bytes, left by an interrupted write).\n"
      "It is not listed; the next item stored\nat the end of the catalog goes over it.\n%12c\n",
      bytes, ' ');
  answer_ok(&ws);
}

void warn_damaged_help() {
  WINDW ws = msg_window(5, 1, ATTR_RED);
  draw_msg(&ws, " Warning \nThe help file TAVORN.HLP is damaged:\nit has no first page.\n%12c\n",
           ' ');
  answer_ok(&ws);
}

// why lands between a colon and a full stop, so it should be a phrase without its own final stop.
void warn_broken_directory(const char* why) {
  WINDW ws = msg_window(5, 1, ATTR_RED);
  draw_msg(&ws,
           " Warning \nThe directory breaks off: %s.\nOnly the entries before the break\n"
           "are listed.\n%12c\n",
           why, ' ');
  answer_ok(&ws);
}

void warn_damaged_archive() {
  WINDW ws = msg_window(5, 1, 0x4F);
  draw_msg(&ws,
           " Warning \nThe archive is damaged or goes on\non another diskette: only what could\n"
           "be read of it is listed.\n%12c\n",
           ' ');
  answer_ok(&ws);
}

namespace {

// A warning of one archive, named, or of several, counted, answered with " Ok ".
void warn_archives(int archives, const char* name, const char* one, const char* many) {
  WINDW ws = msg_window(5, 1, ATTR_RED);
  // The two formats differ in their first argument: one reads name through %s, many reads the
  // count through %i. With archives at 3 the text opens with "3 archives" and name is not used.
  if (archives == 1)
    draw_msg(&ws, one, name, ' ');
  else
    draw_msg(&ws, many, archives, ' ');
  answer_ok(&ws);
}

} // namespace

void warn_damaged_copy(int archives, const char* name) {
  warn_archives(archives, name,
                " Warning \nThe archive %s is damaged\nor goes on on another diskette:\n"
                "the catalog holds only what\ncould be read of it.\n%12c\n",
                " Warning \n%i archives copied are damaged\nor go on on another diskette:\n"
                "the catalog holds only what\ncould be read of them.\n%12c\n");
}

void warn_members_unfit() {
  WINDW ws = msg_window(5, 1, 0x4F);
  draw_msg(&ws,
           " Warning \nThe archive can't go there with its\nmembers: their paths would be longer\n"
           "than 79 characters, or lie in it\n%12c\n",
           ' ');
  answer_ok(&ws);
}

void warn_members_left_out(int archives, const char* name) {
  warn_archives(archives, name,
                " Warning \nThe archive %s is copied\nwithout the members whose paths\n"
                "there would be longer than\n79 characters.\n%12c\n",
                " Warning \n%i archives are copied\nwithout the members whose paths\n"
                "there would be longer than\n79 characters.\n%12c\n");
}
