// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include "picture/sharp_scale.h"

namespace host {

// What changed on screen since the frame before: the 320 x 200 frame (0xFFRRGGBB, palette and
// cursor applied) is cut into tiles of 4 x 4 pixels, and the tiles that differ are given as
// areas, runs of neighbours in a row of tiles joined into one. A palette change shows only where
// the colours it changed are on screen.
class frame_changes {
 public:
  static constexpr int tile_size = 4;

  // Compares `frame` with the one compared last and keeps it. The first time, and after
  // forget(), the whole frame has changed.
  const std::vector<pixel_area>& compare(const uint32_t* frame);

  // The screen's contents are lost (a new window surface, an expose): all must be drawn again.
  void forget() { known_ = false; }

 private:
  bool tile_changed(const uint32_t* frame, int x, int y) const;

  bool known_ = false;
  std::vector<uint32_t> previous_;
  std::vector<pixel_area> changed_;
};

}  // namespace host
