// SPDX-License-Identifier: MIT
#include "dos/stdin_bytes.h"

#include "dos/keyboard.h"

namespace host {

void stdin_bytes::clear() {
  decoder_.clear();
  events_.clear();
  pending_start_ = pending_end_ = 0;
  end_seen_ = at_end_ = seen_empty_ = false;
}

void stdin_bytes::expire(dots now, void (*hand_out)(std::vector<terminal_event>&)) {
  // A read of 0 bytes leaves seen_empty_ false, so at the end of input a held sequence is left to
  // the flush in pull().
  if (!seen_empty_ || pending_start_ != pending_end_) return;
  decoder_.expire(now, events_);
  hand_out(events_);
}

void stdin_bytes::pull(dots now, stdin_read read, void (*hand_out)(std::vector<terminal_event>&)) {
  constexpr int most_blocks = 4;
  for (int blocks = 0; !keyboard_full();) {
    if (pending_start_ == pending_end_) {
      // A new block is read only once the last is used up, so a call takes in at most 4 * 4096 =
      // 16384 new bytes.
      if (end_seen_ || blocks == most_blocks) break;
      long n = read(pending_, sizeof pending_);
      seen_empty_ = n < 0;
      if (n < 0) return;
      ++blocks;
      pending_start_ = 0;
      pending_end_ = size_t(n);
      if (n == 0) end_seen_ = true;  // hung up or closed
      if (n > 0) last_byte_ns_ = real_ns();
      continue;
    }
    while (pending_start_ < pending_end_ && !keyboard_full())
      decoder_.feed(pending_[pending_start_++], now, events_);
    hand_out(events_);
  }
  // If the keyboard fills before the last block is used up, this waits for a later call; at_end_
  // keeps the flush to one time.
  if (end_seen_ && pending_start_ == pending_end_ && !at_end_) {
    at_end_ = true;
    decoder_.flush(events_);  // no more of a sequence can come
    hand_out(events_);
  }
}

}  // namespace host
