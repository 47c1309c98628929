// SPDX-License-Identifier: MIT
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "board/clock.h"
#include "board/resets.h"
#include "dos/keyboard.h"
#include "dos/mouse_device.h"
#include "dos/stdin_bytes.h"
#include "dos/terminal.h"
#include "dos/terminal_keys.h"
#include "dos/terminal_screen.h"

namespace host {
namespace {

bool reading = false;
bool raw = false;
termios saved;

// Set while the show's screen is up; the signal handler's restore reads and clears it.
volatile sig_atomic_t screen_up = 0;
volatile sig_atomic_t screen_before_stop = 0;  // the show's screen was up when the program stopped

// Every move and button reported (1003), in the SGR form (1006) that has no limit on the cell.
constexpr char mouse_reports_on[] = "\033[?1003h\033[?1006h";

stdin_bytes input;
std::vector<terminal_event> replies;  // the terminal's answers while the display asks
bool asking = false;
char awaited_kind = 0;  // the answer that ends the asking
// A query has a few answers: past these, only the one that ends it is kept (a flood of
// reports costs no memory).
constexpr size_t most_replies = 64;

// The cells the picture covers, for the mouse reports; none while no picture is up.
int mouse_left = 0, mouse_top = 0, mouse_columns = 0, mouse_rows = 0;

volatile sig_atomic_t writes_given_up = 0;

// write() alone, so that a signal handler may use it.
void write_constant(const char* p, size_t n) {
  while (n > 0 && !writes_given_up) {
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}

// A report's cell, as the driver counts (640 x 200): the middle of the part of the picture under
// it.
uint16_t driver_units(int cell, int first, int cells, int units) {
  int v = ((cell - first) * 2 + 1) * units / (2 * cells);
  return uint16_t(std::clamp(v, 0, units - 1));
}

void hand_out(std::vector<terminal_event>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const terminal_event& e = list[i];
    // A report followed by another with the same buttons is only a way point: the newest counts.
    if (e.kind == terminal_event::mouse && i + 1 < list.size() &&
        list[i + 1].kind == terminal_event::mouse && list[i + 1].report.buttons == e.report.buttons)
      continue;
    if (e.kind == terminal_event::key) {
      keyboard_type(e.typed);
    } else if (e.kind == terminal_event::reply) {
      if (asking && (replies.size() < most_replies || e.reply_kind == awaited_kind))
        replies.push_back(e);
    } else if (mouse_columns > 0) {
      mouse_device_moved(driver_units(e.report.column, mouse_left, mouse_columns, mouse_x_max + 1),
                         driver_units(e.report.row, mouse_top, mouse_rows, mouse_y_max + 1));
      mouse_device_buttons(e.report.buttons);
    }
  }
  list.clear();
}

// What stdin holds now, read without waiting; its end when it hung up or closed.
long read_now(unsigned char* to, size_t most) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return -1;
  ssize_t n = p.revents & POLLIN ? read(STDIN_FILENO, to, most) : 0;
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return -1;
  return n > 0 ? long(n) : 0;
}

}  // namespace

void terminal_reset(const power_up& p) {
  reading = p.program && !p.config.keys_scripted;
  writes_given_up = 0;
  input.clear();
  replies.clear();
  mouse_columns = 0;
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
  if (raw) write_constant(mouse_reports_on, sizeof mouse_reports_on - 1);
  screen_up = 1;
}

void terminal_mouse_area(int left, int top, int columns, int rows) {
  mouse_left = left;
  mouse_top = top;
  mouse_columns = columns;
  mouse_rows = rows;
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

void terminal_restore_modes() {
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void terminal_suspend() {
  screen_before_stop = screen_up;
  terminal_restore();
}

void terminal_give_up_writes() { writes_given_up = 1; }

void terminal_resume() {
  writes_given_up = 0;
  terminal_enter_raw();
  if (screen_before_stop && !screen_up) terminal_screen_enter();
  screen_before_stop = 0;
}

bool stdin_open() { return reading && !input.at_end(); }

bool stdin_holding(dots& until) { return stdin_open() && input.holding(until); }

void stdin_pull_keys() {
  if (!stdin_open()) return;
  dots now = clock_now();
  // What waits is read first: after a stop or a busy spell it may be a held sequence's rest.
  input.pull(now, read_now, hand_out);
  // At the virtual clock emulated time may jump past a held sequence's end at the next wait, while
  // the rest of it comes in real time: it is given the real time a terminal would give it, now.
  if (clock_is_virtual() && input.decoder().holding() && stdin_open() && !keyboard_full()) {
    int64_t left_ms =
        (input.last_byte_ns() + key_sequence_timeout_ms * 1'000'000 - real_ns()) / 1'000'000;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (left_ms > 0 && poll(&p, 1, int(left_ms) + 1) > 0) input.pull(now, read_now, hand_out);
  }
  input.expire(now, hand_out);
}

bool terminal_answers_on_stdin() { return reading && raw; }

std::vector<terminal_event> terminal_ask(const char* query, size_t length, char last_kind,
                                         int64_t timeout_ns) {
  replies.clear();
  if (!terminal_answers_on_stdin()) return {};
  write_constant(query, length);
  asking = true;
  awaited_kind = last_kind;
  int64_t end = real_ns() + timeout_ns;
  auto answered = [&] {
    return std::any_of(replies.begin(), replies.end(),
                       [&](const terminal_event& e) { return e.reply_kind == last_kind; });
  };
  while (!answered() && stdin_open()) {
    int64_t left = end - real_ns();
    if (left <= 0) break;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    timespec ts{time_t(left / 1'000'000'000), long(left % 1'000'000'000)};
    if (ppoll(&p, 1, &ts, nullptr) <= 0) continue;  // a signal or the end of the time
    stdin_pull_keys();
    if (keyboard_full()) break;  // the answer waits behind keys that have nowhere to go
  }
  asking = false;
  std::vector<terminal_event> got;
  got.swap(replies);
  return got;
}

}  // namespace host
