#include "dos/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "dos/keyboard.h"
#include "machine/parts.h"

namespace host {
namespace {

bool reading = false;
bool at_end = false;
bool raw = false;
termios saved;

// Set while the show's screen is up; the signal handler's restore reads and clears it.
volatile sig_atomic_t screen_up = 0;

// The alternate screen, cleared, with the cursor hidden; and back: colours, cursor, normal screen.
constexpr char screen_enter[] = "\033[?1049h\033[?25l\033[0m\033[2J";
constexpr char screen_leave[] = "\033[0m\033[?25h\033[?1049l";

// write() alone, so that a signal handler may use it.
void write_constant(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}

}  // namespace

void terminal_reset(const power_up& p) {
  reading = p.program && !p.config.keys_scripted;
  at_end = false;
}

void terminal_enter_raw() {
  if (!reading || raw || tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios t = saved;
  t.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  t.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0) raw = true;
}

void terminal_screen_enter() {
  write_constant(screen_enter, sizeof screen_enter - 1);
  screen_up = 1;
}

void terminal_screen_leave() {
  if (!screen_up) return;
  // Cleared first: a handler that runs in between writes the sequence again, which does no harm.
  screen_up = 0;
  write_constant(screen_leave, sizeof screen_leave - 1);
}

bool terminal_screen_up() { return screen_up != 0; }

void terminal_restore() {
  int saved_errno = errno;  // the signal handler's caller may be looking at it
  terminal_screen_leave();
  if (raw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    raw = false;
  }
  errno = saved_errno;
}

bool stdin_open() { return reading && !at_end; }

void stdin_pull_keys() {
  if (!stdin_open()) return;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  // Leave what does not fit in the buffer with the system, as the keyboard controller would.
  while (!keyboard_full() && poll(&p, 1, 0) > 0) {
    if (!(p.revents & POLLIN)) {
      at_end = true;  // hung up or closed with nothing left to read
      return;
    }
    unsigned char byte;
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      at_end = true;
      return;
    }
    keyboard_type({byte, 0});
  }
}

}  // namespace host
