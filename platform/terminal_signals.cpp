// The ways the terminal is given back: an orderly end on every signal whose default is to end
// the process (a flag the input wait checks, so nothing unsafe runs inside a handler), exit()
// and an uncaught exception, a stop (SIGTSTP) and as a last resort a crash or SIGQUIT, where
// only write() and tcsetattr() are used before the signal is raised again with its default.
#include "platform/console_backend.h"
#include "platform/terminal_parts.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace {

volatile sig_atomic_t quit_signal = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t resumed = 0;

// The fatal path's copy of what gives the terminal back, filled while it is taken over.
volatile sig_atomic_t armed = 0;
char restore_bytes[512];
size_t restore_length = 0;
int restore_out = 1, restore_in = 0;
termios restore_termios{};

void on_quit(int sig) {
  quit_signal = sig;
}
void on_resize(int) {
  resized = 1;
}
// A write past the file-size limit (ulimit -f) then fails with EFBIG, which the command shows in
// its error window and survives, as it does a full disk; the program goes on.
void on_file_limit(int) {}

void restore_terminal() {
  ssize_t ignored = write(restore_out, restore_bytes, restore_length);
  (void)ignored;
  tcsetattr(restore_in, TCSANOW, &restore_termios);
}

void on_fatal(int sig) {
  if (armed) {
    armed = 0;
    restore_terminal();
  }
  signal(sig, SIG_DFL);
  raise(sig); // delivered with the default action once this handler returns
}

// Signals that end the process by default and can wait for the input wait: the program closes
// its files and gives the terminal back in order. SIGXCPU comes from a limit (ulimit -t).
constexpr int orderly_signals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGUSR1, SIGUSR2, SIGALRM,  SIGPIPE,
                                   SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// Faults cannot wait (the faulting instruction would run again), nor SIGQUIT, which is asked
// for a core dump: the terminal is restored in the handler and the default action follows.
constexpr int fatal_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
                                 SIGILL,  SIGTRAP, SIGSYS, SIGQUIT};

// The orderly signals, the real-time ones (which also end the process by default), and those
// the wait handles besides: a resize and a stop.
sigset_t wait_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : orderly_signals) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) sigaddset(&set, sig);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGTSTP);
  return set;
}

bool ignored(int sig) {
  struct sigaction was {};
  return sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN;
}

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0; // no SA_RESTART: the input wait must see the signal at once
  sigaction(sig, &sa, nullptr);
}

// A stop from outside (the keyboard's Ctrl+Z is a key): the terminal back as the shell had it,
// then the stop itself; once continued, the input wait takes the terminal again.
void on_stop(int sig) {
  int was_armed = armed;
  if (was_armed) {
    armed = 0;
    restore_terminal();
  }
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig); // stops here until SIGCONT
  set_handler(sig, on_stop);
  if (was_armed) resumed = 1;
}

void shutdown_at_exit() {
  console_shutdown();
}

std::terminate_handler previous_terminate = nullptr;

void shutdown_on_terminate() {
  try {
    console_shutdown();
  } catch (...) {
  }
  if (previous_terminate) previous_terminate();
  std::abort();
}

} // namespace

void term_signals_install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // A signal the program was started with ignored (nohup, a background job) stays ignored.
  for (int sig : orderly_signals)
    if (!ignored(sig)) set_handler(sig, on_quit);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
    if (!ignored(sig)) set_handler(sig, on_quit);
  set_handler(SIGWINCH, on_resize);
  if (!ignored(SIGXFSZ)) set_handler(SIGXFSZ, on_file_limit);
  if (!ignored(SIGTSTP)) set_handler(SIGTSTP, on_stop);
  for (int sig : fatal_signals)
    if (!ignored(sig)) set_handler(sig, on_fatal);
  std::atexit(shutdown_at_exit);
  previous_terminate = std::set_terminate(shutdown_on_terminate);
}

void term_signals_arm(int out_fd, const std::string& restore, int in_fd, const termios& saved) {
  armed = 0;
  restore_length = restore.size() < sizeof restore_bytes ? restore.size() : sizeof restore_bytes;
  std::memcpy(restore_bytes, restore.data(), restore_length);
  restore_out = out_fd;
  restore_in = in_fd;
  restore_termios = saved;
  armed = 1;
}

void term_signals_disarm() {
  armed = 0;
}

int term_signal_pending() {
  return quit_signal;
}

bool term_resize_pending() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool term_resume_pending() {
  if (!resumed) return false;
  resumed = 0;
  return true;
}

void term_signals_hold(sigset_t* was) {
  static const sigset_t set = wait_signals();
  sigprocmask(SIG_BLOCK, &set, was);
}

void term_signals_release(const sigset_t* was) {
  sigprocmask(SIG_SETMASK, was, nullptr);
}
