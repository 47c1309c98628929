// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include "board/settings.h"
#include "picture/crt_look.h"
#include "picture/fit.h"

// A video frame of any size as the window shows the show at that size: the 4:3 picture in its
// look (the window's scalers), fitted into the frame by the one fit, black bars around it. Made
// again only where the 320 x 200 frame changed, in stripes of rows on threads of its own.
namespace host {

class video_picture {
 public:
  // The frame `width` x `height` (even), in yuv420p (BT.709 at studio range: what players and
  // upload sites assume) or, if not `yuv`, one plane of 0xFFRRGGBB (bgr0 in memory).
  void resize(int width, int height, picture_look look, bool yuv);

  // Brings the frame's planes (as FFmpeg lays them out) up to date with the 320 x 200 colours
  // (0xFFRRGGBB); the first call after resize draws it all, bars too.
  void update(const uint32_t* colours, uint8_t* const planes[3], const int pitches[3]);

  const box& picture() const { return box_; }

 private:
  void draw_stripe(int stripe, const uint32_t* colours, uint8_t* const planes[3],
                   const int pitches[3]);
  void clear(uint8_t* const planes[3], const int pitches[3]);

  int width_ = 0, height_ = 0;
  bool yuv_ = true;
  box box_{};
  std::vector<look_scaler> scalers_;  // one a stripe: a scaler keeps rows of its own
  std::vector<uint32_t> rgb_;         // the picture at its size, 0xFFRRGGBB
  std::vector<uint32_t> last_;        // the colours drawn last
  bool drawn_ = false;
  std::vector<pixel_area> changed_;  // in picture pixels, this update
};

}  // namespace host
