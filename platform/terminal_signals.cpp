// The ways the terminal is given back: an orderly end on SIGTERM, SIGHUP and SIGINT (a flag the
// input wait checks, so nothing unsafe runs inside a handler), exit() and an uncaught exception,
// a stop (SIGTSTP) and as a last resort a crash, where only write() and tcsetattr() are used
// before the signal is raised again.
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
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) set_handler(sig, on_quit);
  set_handler(SIGWINCH, on_resize);
  struct sigaction was {};
  if (sigaction(SIGTSTP, nullptr, &was) == 0 && was.sa_handler == SIG_DFL) // not if ignored
    set_handler(SIGTSTP, on_stop);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT}) set_handler(sig, on_fatal);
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
