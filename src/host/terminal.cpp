#include "host/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "host/keyboard.h"

namespace host {
namespace {

bool reading = false;
bool at_end = false;
bool raw = false;
termios saved;

}  // namespace

void terminal_reset(bool keys_from_stdin) {
  reading = keys_from_stdin;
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

void terminal_restore() {
  if (!raw) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  raw = false;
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
