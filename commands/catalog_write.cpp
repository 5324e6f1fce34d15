// The error window of a failed write and the refusal of a read-only catalog. The reason comes
// from the system.
#include "commands/catalog_write.h"
#include "catalog/catalog_file.h"
#include "catalog/part_name.h"
#include "screen/choices.h"
#include "screen/palette.h"
#include "screen/windows.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool dirty = false; // written since the last flush

// A red window with body (its title and text lines) and an " Ok " button, at row qy.
void answer_ok(int qy, const char* body) {
  WINDW ws = msg_window(qy, 1, ATTR_RED);
  draw_msg(&ws, "%s%12c\n", body, ' ');
  const char* ok[] = {" Ok ", ""};
  get_chc(&ws, ok, ATTR_WHITE);
  clear_msg(&ws);
}

// Below the progress windows (rows 4 to 13), which stay in sight with their half-filled bar: the
// item that failed is named there.
void write_error(const char* what, int err) {
  char body[160];
  std::snprintf(body, sizeof body, " Error \nCan't %s the catalog BASE.FBD:\n%s\n", what,
                std::strerror(err));
  answer_ok(14, body);
}

// The outcome of one write: errno is cleared before it, so that a short write shows as such.
int written(int ok) {
  if (ok) {
    dirty = true;
    return 1;
  }
  write_error("write", errno ? errno : ENOSPC);
  return 0;
}

} // namespace

int store_insert(int fcn, FILE_ZAP* in, FILE_ZAP* out, long len) {
  errno = 0;
  return written(insert(fcn, in, out, len));
}

int store_change(int fcn, FILE_ZAP* buff, long len) {
  errno = 0;
  return written(change(fcn, buff, len));
}

int store_delete(int fcn, FILE_ZAP* buff, long len) {
  errno = 0;
  return written(delete_rec(fcn, buff, len));
}

int store_written(int ok) {
  return written(ok);
}

int store_part(int fcn, const FILE_ZAP& part) {
  errno = 0;
  return written(insert_part(fcn, part));
}

int store_pair(int fcn, const FILE_ZAP& part, const FILE_ZAP& back) {
  errno = 0;
  return written(append_pair(fcn, &part, &back));
}

int store_delete_pair(int fcn, const FILE_ZAP& part, const FILE_ZAP& back) {
  errno = 0;
  return written(delete_pair(fcn, &part, &back));
}

int flush_catalog(int fcn) {
  if (!dirty) return 1;
  dirty = false;
  errno = 0;
  if (flushf(fcn)) return 1;
  write_error("save", errno ? errno : EIO);
  return 0;
}

int refuse_read_only() {
  if (!catalog_read_only(fcfbd)) return 0;
  answer_ok(5, " Warning \nThe catalog BASE.FBD is read-only:\nnothing in it can be changed\n");
  return 1;
}

void warn_read_only_catalog() {
  answer_ok(5, " Warning \nThe catalog BASE.FBD can only be read.\nYou can browse it, but nothing\n"
               "in it can be changed.\n");
}
