// SPDX-License-Identifier: MIT
#include "picture/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/vga.h"

namespace host {

// Red and blue lie 16 bits apart, so one multiplication mixes both: a channel times the weights
// reaches at most 255 * 256, which stays clear of its neighbour. Mixing 0 with 255 at weight 64
// gives 255 * 64 / 256, cut to 63.
uint32_t sharp_scaler::blend(uint32_t x, uint32_t y, uint32_t w) {
  if (x == y) return x;  // most seams lie between pixels of one colour
  uint32_t rb = (((x & 0xFF00FFu) * (256 - w) + (y & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  uint32_t g = (((x & 0x00FF00u) * (256 - w) + (y & 0x00FF00u) * w) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

// From 320 to 480 the factor is 2 and there are 640 upscaled pixels. Output 0 samples at 0.17,
// between upscaled pixels 0 and 1, both source pixel 0, so no blend. Output 1 samples at 1.5,
// between source pixels 0 and 1, weight 128. Output 2 samples at 2.83, wholly inside source pixel
// 1.
std::vector<sharp_scaler::tap> sharp_scaler::taps(int source, int target) {
  std::vector<tap> out(size_t(std::max(target, 0)));
  int k = whole_factor(source, target);
  int upscaled = source * k;
  for (int u = 0; u < target; ++u) {
    double p = (u + 0.5) * upscaled / target - 0.5;  // sample position among upscaled pixels
    int i0 = int(std::floor(p));
    double f = p - i0;
    // At an exact multiple the last sample lies on the last upscaled pixel, and its right
    // neighbour would be one past the end.
    int i1 = std::clamp(i0 + 1, 0, upscaled - 1);
    i0 = std::clamp(i0, 0, upscaled - 1);
    tap t{uint16_t(i0 / k), uint16_t(i1 / k), 0};
    if (t.a != t.b) t.weight = uint16_t(std::lround(f * 256));
    // A pixel that adds nothing is not named, or covered would count this output as depending on
    // it.
    if (t.weight == 0) t.b = t.a;
    // A fraction close to 1 rounds to 256, outside the range a tap may hold; it is the same as
    // taking b alone.
    if (t.weight == 256) t = {t.b, t.b, 0};
    out[size_t(u)] = t;
  }
  return out;
}

// The reach tables are built from the taps, so the taps come first. The wide rows get the full
// output width here, which lets scale run without allocating.
void sharp_scaler::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = taps(screen_width, width_);
  rows_ = taps(screen_height, height_);
  reach(columns_, screen_width, column_reach_);
  reach(rows_, screen_height, row_reach_);
  for (wide_row& w : wide_) w.pixels.assign(size_t(width_), 0);
}

// Taps never go back, so the outputs that read source pixels first..last are one run: from the
// first whose b reaches `first` to the last whose a is not past `last`.
void sharp_scaler::covered(const std::vector<tap>& taps, int first, int last, int& from, int& to) {
  auto lo =
      std::partition_point(taps.begin(), taps.end(), [&](const tap& t) { return t.b < first; });
  auto hi = std::partition_point(lo, taps.end(), [&](const tap& t) { return t.a <= last; });
  from = int(lo - taps.begin());
  to = int(hi - taps.begin());
}

// When scaling far down some source pixels are read by no output. From 320 to 100 the first output
// reads pixels 1 and 2, so pixel 0 gets the empty run 0 to 0.
void sharp_scaler::reach(const std::vector<tap>& taps, int source, std::vector<outputs>& out) {
  out.resize(size_t(source));
  for (int s = 0; s < source; ++s) covered(taps, s, s, out[size_t(s)].from, out[size_t(s)].to);
}

// Looked up, not searched: a frame's changes are hundreds of small areas.
pixel_area sharp_scaler::covering(pixel_area source) const {
  int left = std::max(source.x, 0), right = std::min(source.x + source.w, screen_width);
  int top = std::max(source.y, 0), bottom = std::min(source.y + source.h, screen_height);
  // The reach tables are empty until the first resize.
  if (left >= right || top >= bottom || column_reach_.empty()) return {};
  // The runs move only forward, so the first source column's start and the last one's end bound
  // everything between them.
  int x0 = column_reach_[size_t(left)].from, x1 = column_reach_[size_t(right - 1)].to;
  int y0 = row_reach_[size_t(top)].from, y1 = row_reach_[size_t(bottom - 1)].to;
  pixel_area out{x0, y0, x1 - x0, y1 - y0};
  return out.empty() ? pixel_area{} : out;
}

// Returns the start of the whole row, though only the columns of `area` are filled. A row already
// widened is reused, which holds only within one call of scale, for one frame and one area.
const uint32_t* sharp_scaler::widen(const uint32_t* frame, int source_row, pixel_area area,
                                    const uint32_t* keep) {
  for (wide_row& w : wide_)
    if (w.source == source_row) return w.pixels.data();
  // The caller still reads from `keep`, so the other buffer is overwritten.
  wide_row& w = wide_[0].pixels.data() == keep ? wide_[1] : wide_[0];
  w.source = source_row;
  const uint32_t* src = frame + source_row * screen_width;
  uint32_t* dst = w.pixels.data();
  for (int x = area.x; x < area.x + area.w; ++x) {
    const tap& t = columns_[size_t(x)];
    dst[x] = t.weight ? blend(src[t.a], src[t.b], t.weight) : src[t.a];
  }
  return dst;
}

void sharp_scaler::scale(const uint32_t* frame, pixel_area area, uint32_t* out, int pitch) {
  // An area too wide or too tall is cut to the output, while one that starts left of or above it
  // is not drawn at all.
  area.w = std::min(area.w, width_ - area.x);
  area.h = std::min(area.h, height_ - area.y);
  if (area.empty() || area.x < 0 || area.y < 0) return;
  for (wide_row& w : wide_) w.source = -1;  // a new frame, or other columns
  const size_t bytes = size_t(area.w) * sizeof(uint32_t);
  for (int y = area.y; y < area.y + area.h; ++y) {
    const tap& t = rows_[size_t(y)];
    uint32_t* dst = out + size_t(y) * size_t(pitch) + size_t(area.x);
    const uint32_t* a = widen(frame, t.a, area, nullptr) + area.x;
    if (t.weight == 0) {
      std::memcpy(dst, a, bytes);
      continue;
    }
    // Taking area.x off again gives the start of the buffer, which is what widen compares with.
    const uint32_t* b = widen(frame, t.b, area, a - area.x) + area.x;
    for (int x = 0; x < area.w; ++x) dst[x] = blend(a[x], b[x], t.weight);
  }
}

}  // namespace host
