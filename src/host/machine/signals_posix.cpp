// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "board/messages.h"
#include "dos/terminal.h"
#include "machine/signal_thread.h"
#include "machine/signals.h"
#include "outputs/output_file.h"

namespace host {
namespace {

constexpr unsigned char delete_byte = 0x7f;

volatile sig_atomic_t first_signal = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t stopping = 0;  // in the stop handler, restoring the terminal

void handle(int sig, void (*handler)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

// `text` on stderr, each control byte a '?' so that a name cannot drive the terminal.
void say(const char* text) {
  char shown[256];
  for (size_t n = 0;; ++text) {
    bool end = *text == '\0';
    if (n == sizeof shown || (end && n > 0)) {
      if (write(STDERR_FILENO, shown, n) < 0) return;  // stderr is gone: the death goes unsaid
      n = 0;
    }
    if (end) return;
    unsigned char c = static_cast<unsigned char>(*text);
    shown[n++] = c < ' ' || c == delete_byte ? '?' : char(c);
  }
}

// Each output the way out did not finish, a line on stderr (with write(): a handler's way).
void say_unfinished(const char* why) {
  int slot = 0;
  while (const char* named = unfinished_output(slot)) {
    for (const char* part : {program_name(), ": ", named, " is not written: ", why}) say(part);
    if (write(STDERR_FILENO, "\n", 1) < 0) return;
  }
}

// No tidy way out: the terminal's modes (no byte written: output may be blocked), the unfinished
// outputs said and removed, then death by `sig`.
[[noreturn]] void die_now(int sig, const char* why) {
  terminal_restore_modes();
  say_unfinished(why);
  remove_unfinished_outputs();
  raise_default(sig);
  _exit(128 + sig);
}

void on_ending_signal(int sig) {
  if (handed_to_the_program_thread(sig)) return;
  if (first_signal != 0) {
    if (sig == SIGPIPE) return;  // the way out writing into the broken pipe once more
    die_now(first_signal, "a second signal ended the way out");
  }
  first_signal = sig;
  alarm(grace_seconds);  // first: the restore below may block on a terminal that does not read
  int saved_errno = errno;
  terminal_restore();  // at once, in case the program never makes another host call
  errno = saved_errno;
}

void on_alarm(int sig) {
  if (handed_to_the_program_thread(sig)) return;
  if (first_signal != 0) die_now(first_signal, "the way out took longer than 5 seconds");
  if (stopping) terminal_give_up_writes();  // the stop goes on without the terminal's screen
}

void on_stop(int sig) {
  if (handed_to_the_program_thread(sig)) return;
  int saved_errno = errno;
  // The restore may block on a terminal whose output is stopped (Ctrl-S): no longer than the
  // other ways out wait for it.
  stopping = 1;
  if (first_signal == 0) alarm(grace_seconds);
  terminal_suspend();
  if (first_signal == 0) alarm(0);
  stopping = 0;
  raise_default(SIGTSTP);  // stops here (unless the process group is orphaned) until SIGCONT
  handle(SIGTSTP, on_stop, SA_RESTART);
  continued = 1;
  errno = saved_errno;
}

void on_continue(int sig) {
  if (!handed_to_the_program_thread(sig)) continued = 1;
}

}  // namespace

void raise_default(int sig) {
  signal(sig, SIG_DFL);
  // Inside a handler its own signal is blocked (unless SA_NODEFER): it must reach the process now.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void install_signal_handlers() {
  static_assert(grace_seconds == 5, "the alarm's last words say 5 seconds");
  note_the_program_thread();
  program_name();  // made now: a handler's last words name the program and may not allocate
  // No SA_RESTART: a sleep or read ends, so that the signal is seen at once. SA_NODEFER: a second
  // signal comes through even while the first one's handler is stuck in a write.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) handle(sig, on_ending_signal, SA_NODEFER);
  // A write to a pipe whose reader left fails with EPIPE instead: an output's is that output's
  // write error, the console's ends the program as SIGPIPE would (dos_links::console_broken).
  signal(SIGPIPE, SIG_IGN);
  handle(SIGALRM, on_alarm, SA_NODEFER);
  // A stop is no event for the program: what it was doing goes on.
  handle(SIGTSTP, on_stop, SA_RESTART);
  handle(SIGCONT, on_continue, SA_RESTART);
}

void ignore_file_size_limit() {
  // Past a file size limit (ulimit -f) a write fails with EFBIG and takes an output's own way
  // (its name as it was, a line with the reason, exit status 4), rather than killing the program.
  signal(SIGXFSZ, SIG_IGN);
}

int pending_signal() { return first_signal; }

bool take_continued() {
  if (!continued) return false;
  continued = 0;
  return true;
}

void forget_signals() {
  first_signal = 0;
  continued = 0;
}

}  // namespace host
