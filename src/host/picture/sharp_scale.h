// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

namespace host {

// A rectangle of pixels: the left column, the top row, the width and the height.
struct pixel_area {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const pixel_area&) const = default;
};

// What every scaler of the frame is: the picture of the 320 x 200 frame (0xFFRRGGBB) at a size,
// drawn only where the frame changed. The sharp one and the CRT look's (crt_look.h) are two.
class picture_scaler {
 public:
  virtual ~picture_scaler() = default;

  // The output pixels that depend on the source pixels in `source`; empty if none do.
  virtual pixel_area covering(pixel_area source) const = 0;

  // Writes the output pixels of `area` from the frame. `out` is the output's top-left pixel,
  // `pitch` pixels from one row to the next.
  virtual void scale(const uint32_t* frame, pixel_area area, uint32_t* out, int pitch) = 0;
  void scale(const uint32_t* frame, uint32_t* out, int pitch) {
    scale(frame, {0, 0, width_, height_}, out, pitch);
  }

  int width() const { return width_; }
  int height() const { return height_; }

 protected:
  int width_ = 0, height_ = 0;
};

// Scales the 320 x 200 frame to any size so that it stays crisp: as if upscaled by a whole factor
// (the smallest that covers the size) with nearest pixels first and then linearly scaled down to
// the size. Only the seams between two source pixels are blended. Allocates only in resize.
class sharp_scaler : public picture_scaler {
 public:
  // One output column or row: the source pixels either side of its sample and the weight of b.
  struct tap {
    uint16_t a, b;
    uint16_t weight;  // 0-255 out of 256; 0 where both are the same pixel (then b == a)
    bool operator==(const tap&) const = default;
  };
  static std::vector<tap> taps(int source, int target);
  // The outputs [from, to) whose taps read any of the source pixels first..last.
  static void covered(const std::vector<tap>& taps, int first, int last, int& from, int& to);

  // The whole upscale factor: the smallest that covers `target`, at least 1.
  static int whole_factor(int source, int target) {
    return target > source ? (target + source - 1) / source : 1;
  }

  // Mixes two 0xFFRRGGBB colours, `weight` / 256 of y.
  static uint32_t blend(uint32_t x, uint32_t y, uint32_t weight);

  void resize(int width, int height);

  pixel_area covering(pixel_area source) const override;
  using picture_scaler::scale;
  void scale(const uint32_t* frame, pixel_area area, uint32_t* out, int pitch) override;

 private:
  // A source row scaled across the columns of the area being drawn.
  struct wide_row {
    int source = -1;
    std::vector<uint32_t> pixels;
  };
  const uint32_t* widen(const uint32_t* frame, int source_row, pixel_area area,
                        const uint32_t* keep);

  // The outputs [from, to) that read a source pixel, for each source column and row.
  struct outputs {
    int from = 0, to = 0;
  };
  static void reach(const std::vector<tap>& taps, int source, std::vector<outputs>& out);

  std::vector<tap> columns_, rows_;
  std::vector<outputs> column_reach_, row_reach_;
  wide_row wide_[2];  // the two source rows an output row blends
};

}  // namespace host
