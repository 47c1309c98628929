// SPDX-License-Identifier: MIT
#include "present/frame_changes.h"

#include <algorithm>

#include "host/vga.h"

namespace host {

static_assert(screen_width % frame_changes::tile_size == 0, "a row holds whole tiles");

// A band of tile rows compared in one sweep that keeps the new frame as it goes: each column's
// differences down the band, then a tile's across its columns. A straight loop over the rows,
// which a compiler makes vector code of, and no second pass to copy the frame.
void frame_changes::compare_band(const uint32_t* frame, int y, int height) {
  uint32_t* kept = previous_.data() + size_t(y) * screen_width;
  const uint32_t* now = frame + size_t(y) * screen_width;
  uint32_t columns[screen_width] = {};
  for (int r = 0; r < height; ++r, kept += screen_width, now += screen_width)
    for (int x = 0; x < screen_width; ++x) {
      columns[x] |= now[x] ^ kept[x];
      kept[x] = now[x];
    }
  int run_start = -1;
  for (int x = 0; x <= screen_width; x += tile_size) {
    bool changed =
        x < screen_width && (columns[x] | columns[x + 1] | columns[x + 2] | columns[x + 3]);
    if (changed && run_start < 0) run_start = x;
    if (!changed && run_start >= 0) {
      changed_.push_back({run_start, y, x - run_start, height});
      run_start = -1;
    }
  }
}

const std::vector<pixel_area>& frame_changes::compare(const uint32_t* frame) {
  changed_.clear();
  if (!known_) {
    previous_.assign(frame, frame + visible_bytes);
    known_ = true;
    changed_.push_back({0, 0, screen_width, screen_height});
    return changed_;
  }
  for (int y = 0; y < screen_height; y += tile_size)
    compare_band(frame, y, std::min(tile_size, screen_height - y));
  return changed_;
}

}  // namespace host
