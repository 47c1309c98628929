// SPDX-License-Identifier: MIT
#include "present/frame_changes.h"

#include <algorithm>
#include <cstring>

#include "host/vga.h"

namespace host {

bool frame_changes::tile_changed(const uint32_t* frame, int x, int y) const {
  int rows = std::min(tile_size, screen_height - y);
  // Compared a pixel at a time in place: a call to memcmp for each 16 bytes costs more than
  // the comparison, in a page's WebAssembly most of all.
  uint32_t differ = 0;
  for (int r = 0; r < rows; ++r) {
    size_t at = size_t(y + r) * screen_width + size_t(x);
    for (int c = 0; c < tile_size; ++c) differ |= frame[at + c] ^ previous_[at + c];
  }
  return differ != 0;
}

const std::vector<pixel_area>& frame_changes::compare(const uint32_t* frame) {
  changed_.clear();
  if (!known_) {
    previous_.assign(frame, frame + visible_bytes);
    known_ = true;
    changed_.push_back({0, 0, screen_width, screen_height});
    return changed_;
  }
  for (int y = 0; y < screen_height; y += tile_size) {
    int height = std::min(tile_size, screen_height - y);
    int run_start = -1;
    for (int x = 0; x <= screen_width; x += tile_size) {
      bool changed = x < screen_width && tile_changed(frame, x, y);
      if (changed && run_start < 0) run_start = x;
      if (!changed && run_start >= 0) {
        changed_.push_back({run_start, y, x - run_start, height});
        run_start = -1;
      }
    }
  }
  if (!changed_.empty()) std::memcpy(previous_.data(), frame, visible_bytes * sizeof(uint32_t));
  return changed_;
}

}  // namespace host
