/*
 * Scales the picture in two passes, across and then down, from blend positions worked out
 * beforehand. resize must run before scale, as it builds the column and row tables and sizes the
 * buffer between the passes. scale looks up colours while widening every source row into that
 * buffer, then makes each output row from one or two widened rows.
 */
#include "present/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/vga.h"

namespace host {
namespace {

inline uint32_t blend(uint32_t x, uint32_t y, uint32_t w) {
  if (x == y) return x;  // most seams lie between pixels of one colour
  // Red and blue share one multiply: the weights sum to 256, so blue stays within 16 bits and
  // never carries into red.
  uint32_t rb = (((x & 0xFF00FFu) * (256 - w) + (y & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  uint32_t g = (((x & 0x00FF00u) * (256 - w) + (y & 0x00FF00u) * w) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

}  // namespace

std::vector<sharp_scaler::tap> sharp_scaler::taps(int source, int target) {
  std::vector<tap> out(size_t(std::max(target, 0)));
  // Rounded up: 320 to 480 gives 2, and outputs 0, 1 and 2 take source 0, an even mix of 0 and 1,
  // then source 1.
  int k = std::max(1, (target + source - 1) / source);  // the whole upscale factor
  int upscaled = source * k;
  for (int u = 0; u < target; ++u) {
    double p = (u + 0.5) * upscaled / target - 0.5;  // sample position among upscaled pixels
    int i0 = int(std::floor(p));
    double f = p - i0;
    int i1 = std::clamp(i0 + 1, 0, upscaled - 1);
    i0 = std::clamp(i0, 0, upscaled - 1);
    tap t{uint16_t(i0 / k), uint16_t(i1 / k), 0};
    if (t.a != t.b) t.weight = uint16_t(std::lround(f * 256));
    // All b, so stored as a plain copy that scale need not blend.
    if (t.weight == 256) t = {t.b, t.b, 0};
    out[size_t(u)] = t;
  }
  return out;
}

void sharp_scaler::resize(int width, int height) {
  width_ = width;
  height_ = height;
  columns_ = taps(screen_width, width);
  rows_ = taps(screen_height, height);
  wide_rows_.assign(size_t(screen_height) * size_t(std::max(width, 0)), 0);
}

void sharp_scaler::scale(const uint8_t* pixels, const uint32_t* colours, uint32_t* out, int pitch) {
  const size_t w = size_t(width_);
  for (int r = 0; r < screen_height; ++r) {
    const uint8_t* src = pixels + r * screen_width;
    uint32_t* dst = &wide_rows_[size_t(r) * w];
    for (size_t x = 0; x < w; ++x) {
      const tap& t = columns_[x];
      uint32_t c = colours[src[t.a]];
      dst[x] = t.weight ? blend(c, colours[src[t.b]], t.weight) : c;
    }
  }
  for (int y = 0; y < height_; ++y) {
    const tap& t = rows_[size_t(y)];
    uint32_t* dst = out + size_t(y) * size_t(pitch);
    const uint32_t* a = &wide_rows_[t.a * w];
    if (t.weight == 0) {
      std::memcpy(dst, a, w * sizeof(uint32_t));
      continue;
    }
    const uint32_t* b = &wide_rows_[t.b * w];
    for (size_t x = 0; x < w; ++x) dst[x] = blend(a[x], b[x], t.weight);
  }
}

}  // namespace host
