// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/clock.h"
#include "dos/terminal_keys.h"

// Bytes from standard input on their way to the keyboard, decoded as a terminal's keys, whatever
// gives them (a terminal, a pipe, a file): a block a read, and no more than a few blocks a call,
// so that a flood of input (mouse reports by the ten thousand a second) never holds the program
// up for long. What does not fit in the keyboard buffer waits here (and the rest with the
// system), as with the keyboard controller. The reads are the platform's (terminal.cpp,
// terminal_windows.cpp).
namespace host {

// Reads what stdin holds now, without waiting: the count read, 0 at its end, -1 if nothing is
// there now.
using stdin_read = long (*)(unsigned char* to, size_t most);

// As terminal programs wait for the rest of a sequence after an Esc. The time is the machine's:
// emulated time at the virtual clock, so a program's waits decide it the same way every run.
constexpr int key_sequence_timeout_ms = 25;
constexpr dots key_sequence_timeout = dot_clock_hz * key_sequence_timeout_ms / 1000;

class stdin_bytes {
 public:
  stdin_bytes() : decoder_(key_sequence_timeout) {}

  void clear();

  // Decodes what is held and what stdin holds now into events, handing them out (to the
  // keyboard, the mouse, the terminal's answers) after each block; at the end of stdin the
  // sequence held is flushed and at_end() becomes true.
  void pull(dots now, stdin_read read, void (*hand_out)(std::vector<terminal_event>&));

  // A sequence held whose time is up is handed out as keys of its own: called after pull(), and
  // only where that look found stdin empty. Bytes still waiting (after a stop, a busy spell, the
  // blocks a call) may be its rest, which a terminal sends with it: they are read first.
  void expire(dots now, void (*hand_out)(std::vector<terminal_event>&));

  // Both, as each call for keys takes them: what stdin holds now, then the held sequence whose
  // time is up.
  void take(dots now, stdin_read read, void (*hand_out)(std::vector<terminal_event>&)) {
    pull(now, read, hand_out);
    expire(now, hand_out);
  }

  // Whether a sequence is held waiting for its rest, and until when.
  bool holding(dots& until) const {
    if (!decoder_.holding()) return false;
    until = decoder_.deadline();
    return true;
  }

  bool at_end() const { return at_end_; }
  const terminal_key_decoder& decoder() const { return decoder_; }
  int64_t last_byte_ns() const { return last_byte_ns_; }  // in real time

 private:
  static constexpr size_t read_block = 4096;
  terminal_key_decoder decoder_;
  std::vector<terminal_event> events_;
  unsigned char pending_[read_block];
  size_t pending_start_ = 0, pending_end_ = 0;
  bool end_seen_ = false;  // a read found the end; what is pending still counts
  bool at_end_ = false;
  bool seen_empty_ = false;  // the last look at stdin found nothing waiting
  int64_t last_byte_ns_ = 0;
};

}  // namespace host
