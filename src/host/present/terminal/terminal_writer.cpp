// SPDX-License-Identifier: MIT
// The writer's bookkeeping, the same on every platform: the frame going out, what of it is out,
// and what a write's outcome means. The platform opens stdout, writes what it takes now and waits
// for it (terminal_writer_posix.cpp, terminal_writer_windows.cpp).
#include "present/terminal/terminal_writer.h"

#include "board/clock.h"

namespace host {

void terminal_writer::open() {
  if (fd_ >= 0) return;
  broken_ = false;
  frame_.clear();
  done_ = 0;
  sent_ = bytes_ = 0;
  open_output();
}

bool terminal_writer::finish(int64_t limit_ns) {
  if (fd_ < 0) return false;
  int64_t end = real_ns() + limit_ns;
  while (!flush() && !broken_)
    if (!wait_writable(end)) return false;
  return !broken_;
}

void terminal_writer::close(int64_t limit_ns) {
  if (fd_ < 0) return;
  finish(limit_ns);
  abandon();
}

void terminal_writer::abandon() {
  if (fd_ < 0) return;
  close_output();
  fd_ = -1;
  frame_.clear();
  done_ = 0;
}

bool terminal_writer::gone() {
  if (!broken_ && fd_ >= 0 && hung_up()) broken_ = true;
  return broken_;
}

void terminal_writer::send() {
  done_ = 0;
  if (frame_.empty()) return;
  ++sent_;
  flush();
}

bool terminal_writer::flush() {
  while (busy() && !broken_ && fd_ >= 0) {
    size_t n = 0;
    wrote outcome = write_some(frame_.data() + done_, frame_.size() - done_, n);
    if (outcome == wrote::screen_down) {
      frame_.clear();  // the rest would land on the shell's or the console's own screen
      done_ = 0;
      break;
    }
    if (outcome == wrote::interrupted) continue;
    if (outcome == wrote::full) return false;  // the rest goes at the next call
    if (outcome == wrote::gone) {
      broken_ = true;  // the terminal is gone; the show goes on without it
      break;
    }
    done_ += n;
    bytes_ += int64_t(n);
  }
  if (!busy()) frame_.clear();
  return !busy();
}

}  // namespace host
