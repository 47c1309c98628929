// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dos/bios_keys.h"

// What a terminal sends on its input, turned into what a PC's keyboard and mouse would give: the
// xterm and VT220 escape sequences of the cursor, editing and function keys (with their modifier
// forms), Esc followed by a letter as Alt and the letter, the SGR (1006) mouse reports, and the
// terminal's answers to the queries of its display. Everything else is a key of its own byte.
namespace host {

struct terminal_mouse_report {
  int column, row;   // the cell, from 1
  uint16_t buttons;  // held after the report: bit 0 left, 1 right, 2 middle
};

struct terminal_event {
  enum kind_t { key, mouse, reply } kind = key;
  bios_key typed{};                // key
  terminal_mouse_report report{};  // mouse
  // reply: the final byte ('c' for the device attributes, 'G' for a graphics answer, 't' for a
  // window report) and the text between the introducer (and its '?') and it.
  char reply_kind = 0;
  std::string reply_text;
};

class terminal_key_decoder {
 public:
  // A sequence whose next byte has not come `timeout` after its last one is given up: its bytes
  // are keys of their own, so a lone Esc is the Esc key. `timeout` is in the unit of `now` below.
  explicit terminal_key_decoder(int64_t timeout) : timeout_(timeout) {}

  // One byte read at time `now`; what it completes is appended to `out`.
  void feed(uint8_t byte, int64_t now, std::vector<terminal_event>& out);

  // Gives up a sequence that has waited past its time by `now`.
  void expire(int64_t now, std::vector<terminal_event>& out);

  // No more bytes will come: what is held goes out as keys.
  void flush(std::vector<terminal_event>& out);

  // Whether part of a sequence is held, and the time it is given up at.
  bool holding() const { return !held_.empty(); }
  int64_t deadline() const { return last_byte_ + timeout_; }

  void clear() { held_.clear(); }

 private:
  // What the held bytes are so far: a sequence still open, one complete, or no sequence at all.
  enum class state { open, complete, broken };
  state classify() const;
  void finish(std::vector<terminal_event>& out);
  void give_up(std::vector<terminal_event>& out);
  void mouse(int code, int column, int row, bool press, std::vector<terminal_event>& out);

  int64_t timeout_;
  int64_t last_byte_ = 0;
  std::string held_;      // from the Esc on
  uint16_t buttons_ = 0;  // the mouse buttons held, as the reports said
};

}  // namespace host
