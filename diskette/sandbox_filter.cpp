// The decoding child's filter through libseccomp: a list of calls allowed, everything else
// kills the process. Memory may be mapped and its protection changed, but never to executable,
// so that a decoder taken over cannot make code of the bytes it was fed.
#include "diskette/sandbox_filter.h"

#include <seccomp.h>
#include <sys/mman.h>

namespace {

// Calls that reach nothing outside the process: its open descriptors, memory, its identity
// (libdsk asks for the user's id, the sanitizers for the thread's), and its end.
const int ALLOWED[] = {
    SCMP_SYS(read),   SCMP_SYS(write),       SCMP_SYS(close),         SCMP_SYS(brk),
    SCMP_SYS(munmap), SCMP_SYS(mremap),      SCMP_SYS(madvise),       SCMP_SYS(futex),
    SCMP_SYS(exit),   SCMP_SYS(exit_group),  SCMP_SYS(getuid),        SCMP_SYS(getpid),
    SCMP_SYS(gettid), SCMP_SYS(sigaltstack), SCMP_SYS(clock_gettime),
};

} // namespace

int sandbox_confine() {
  scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_KILL_PROCESS);
  if (!ctx) return -1;
  int bad = 0;
  for (int call : ALLOWED) bad |= seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0);
  // mmap and mprotect only without PROT_EXEC (their third argument).
  const scmp_arg_cmp no_exec{2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0};
  bad |= seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1, &no_exec);
  bad |= seccomp_rule_add_array(ctx, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, &no_exec);
  if (bad == 0) bad = seccomp_load(ctx);
  seccomp_release(ctx);
  return bad == 0 ? 0 : -1;
}
