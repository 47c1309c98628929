// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include "host/vga.h"
#include "picture/sharp_scale.h"

namespace host {

// The frame as a window shows it, made only where it changed: the 320 x 200 pixels through the
// palette (0xFFRRGGBB), with the mouse driver's cursor over them while it is shown. The frame is
// cut into tiles of 4 x 4 pixels; a tile is made again where its bytes, a colour they show or the
// cursor over it changed, and those tiles are given as areas, runs of neighbours in a row of
// tiles joined into one. So a palette change shows only where the colours it changed are on
// screen, and a frame that barely moved costs a look at its 64,000 bytes.
class composed_frame {
 public:
  static constexpr int tile_size = 4;

  // Makes the frame of `pixels` through `colours` and tells where it differs from the one made
  // before. The first time, all of it is made and has changed.
  const std::vector<pixel_area>& compose(const uint8_t* pixels, const uint32_t* colours);

  // The frame made last: 320 x 200 of 0xFFRRGGBB.
  const uint32_t* pixels() const { return frame_.data(); }

  // All of the frame, as one area.
  static const std::vector<pixel_area>& whole();

 private:
  static constexpr int tiles_across = screen_width / tile_size;
  // A few entries recoloured are looked for eight bytes at a time, more through a table.
  static constexpr int few_recoloured = 8;

  void find_recoloured(const uint32_t* colours);
  void mark_changed(const uint8_t* pixels, int y, int rows, bool* tiles) const;
  void make_tile(const uint8_t* pixels, const uint32_t* colours, int x, int y);
  void make_changed(const uint8_t* pixels, const uint32_t* colours, pixel_area cursor);

  bool known_ = false;
  std::vector<uint8_t> previous_;  // the bytes the frame was made of
  uint32_t colours_[256] = {};     // and the palette
  // The entries whose colour is new this frame: how many, the first few of them, all of them.
  int recoloured_count_ = 0;
  uint8_t recoloured_few_[few_recoloured] = {};
  bool recoloured_[256] = {};
  pixel_area cursor_;  // where the cursor was drawn last; empty if it was not
  std::vector<uint32_t> frame_;
  std::vector<pixel_area> changed_;
};

}  // namespace host
