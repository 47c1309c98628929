#pragma once
#include <cstdint>
#include <vector>

namespace host {

// Scales the 320 x 200 picture to any size so that it stays crisp: as if upscaled by a whole
// factor with nearest pixels first and then smoothly scaled to the size. Only the seams between
// two source pixels are blended. Allocates only in resize.
class sharp_scaler {
 public:
  void resize(int width, int height);

  // Writes width x height pixels 0xFFRRGGBB to `out`, `pitch` pixels from one row to the next.
  void scale(const uint8_t* pixels, const uint32_t* colours, uint32_t* out, int pitch);

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct tap {
    uint16_t a, b;    // source pixels either side of the sample
    uint16_t weight;  // of b, 0-256; 0 where both are the same pixel
  };
  static std::vector<tap> taps(int source, int target);

  int width_ = 0, height_ = 0;
  std::vector<tap> columns_, rows_;
  std::vector<uint32_t> wide_rows_;  // each source row scaled to the target width
};

}  // namespace host
