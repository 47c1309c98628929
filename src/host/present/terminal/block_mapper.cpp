// SPDX-License-Identifier: MIT
#include "present/terminal/block_mapper.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/vga.h"
#include "present/terminal/rgb.h"

namespace host {
namespace {

constexpr int linear_max = 4095;
constexpr uint32_t black = 0xFF000000u;

struct linear_tables {
  std::array<uint16_t, 256> to_linear;
  std::array<uint8_t, linear_max + 1> to_srgb;
  linear_tables() {
    for (int v = 0; v < 256; ++v) {
      double c = v / 255.0;
      double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      to_linear[size_t(v)] = uint16_t(std::lround(l * linear_max));
      if (v > 0 && to_linear[size_t(v)] == 0) to_linear[size_t(v)] = 1;
    }
    for (int v = 0; v <= linear_max; ++v) {
      double l = double(v) / linear_max;
      double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
      long s = std::lround(c * 255);
      to_srgb[size_t(v)] = uint8_t(v > 0 && s == 0 ? 1 : s);
    }
  }
};

const linear_tables& tables() {
  static const linear_tables t;
  return t;
}

struct light {
  uint32_t r, g, b;
};

// The splits of a cell's quadrants into ink and paper that are tried, the plainest first so that
// it wins a tie: one colour, the half blocks, one quadrant against three, the diagonals. Of a font
// of half blocks, the first two alone.
constexpr uint8_t splits[] = {0,
                              quadrant_ul | quadrant_ur,
                              quadrant_ul | quadrant_ll,
                              quadrant_ul,
                              quadrant_ur,
                              quadrant_ll,
                              quadrant_lr,
                              quadrant_ur | quadrant_ll,
                              quadrant_ul | quadrant_lr};
constexpr size_t half_splits = 2;

uint32_t srgb_of(light l) {
  const linear_tables& t = tables();
  return 0xFF000000u | uint32_t(t.to_srgb[l.r]) << 16 | uint32_t(t.to_srgb[l.g]) << 8 |
         t.to_srgb[l.b];
}

// The mean of the quadrants in `mask`, rounded up so that some light never becomes none.
light mean_of(const light q[4], uint8_t mask) {
  light sum{0, 0, 0};
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    if (mask >> i & 1) {
      sum.r += q[i].r;
      sum.g += q[i].g;
      sum.b += q[i].b;
      ++n;
    }
  return {(sum.r + n - 1) / n, (sum.g + n - 1) / n, (sum.b + n - 1) / n};
}

// The error of showing the quadrants `shown` in `mask` all in `colour`.
int group_error(const uint32_t shown[4], uint8_t mask, uint32_t colour) {
  int error = 0;
  for (int i = 0; i < 4; ++i)
    if (mask >> i & 1) error += distance(shown[i], colour);
  return error;
}

// The colour of the quadrants in `mask`: their mean, or where colours may not be mixed the one of
// theirs that fits them best.
uint32_t group_colour(const light q[4], const uint32_t shown[4], uint8_t mask, bool mixed) {
  if (mixed) return srgb_of(mean_of(q, mask));
  uint32_t best = 0;
  int best_error = -1;
  for (int i = 0; i < 4; ++i) {
    if (!(mask >> i & 1)) continue;
    int error = group_error(shown, mask, shown[i]);
    if (best_error < 0 || error < best_error) {
      best_error = error;
      best = shown[i];
    }
  }
  return best;
}

// `shown`: each quadrant's colour as it would be drawn alone.
block_cell fit(const light q[4], const uint32_t shown[4], size_t tried, bool mixed) {
  block_cell best{0, 0, 0};
  int best_error = -1;
  for (size_t k = 0; k < tried; ++k) {
    uint8_t ink = splits[k];
    uint8_t paper = uint8_t(all_quadrants & ~ink);
    uint32_t ink_colour = ink ? group_colour(q, shown, ink, mixed) : 0;
    uint32_t paper_colour = group_colour(q, shown, paper, mixed);
    int error = group_error(shown, ink, ink_colour) + group_error(shown, paper, paper_colour);
    if (best_error < 0 || error < best_error) {
      best_error = error;
      best = ink_colour == paper_colour ? block_cell{0, 0, paper_colour}
                                        : block_cell{ink, ink_colour, paper_colour};
    }
  }
  return best;
}

// Of the pixels from (left, top) to before (right, bottom), the colour nearest to `mean`; black
// only where all are, so that a single lit pixel (a star) still lights its quadrant.
uint32_t nearest_pixel(const uint8_t* pixels, const uint32_t* colours, int left, int right, int top,
                       int bottom, uint32_t mean) {
  uint32_t best = black;
  int best_error = -1;
  for (int y = top; y < bottom && best_error != 0; ++y)
    for (int x = left; x < right; ++x) {
      uint32_t c = colours[pixels[y * screen_width + x]];
      int error = distance(c, mean);
      if (c != black && (best_error < 0 || error < best_error)) {
        best_error = error;
        best = c;
      }
    }
  return best;
}

}  // namespace

uint16_t srgb_to_linear(uint8_t v) { return tables().to_linear[v]; }
uint8_t linear_to_srgb(uint16_t v) { return tables().to_srgb[std::min<int>(v, linear_max)]; }

void block_mapper::layout(int columns, int rows, block_shapes shapes) {
  columns_ = columns;
  rows_ = rows;
  shapes_ = shapes;
  // Sub-pixel k covers the frame from k * size / count to (k + 1) * size / count; when there are
  // more sub-pixels than frame pixels, each takes the pixel it falls on.
  auto spans = [](int count, int size) {
    std::vector<span> v(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
      int first = k * size / count, end = (k + 1) * size / count;
      v[size_t(k)] = {first, std::max(end, first + 1)};
    }
    return v;
  };
  sub_columns_ = spans(2 * columns, screen_width);
  // Half blocks split a cell across only: both quadrants of a half cover the whole cell's width.
  if (shapes == block_shapes::halves) {
    std::vector<span> whole = spans(columns, screen_width);
    for (size_t c = 0; c < whole.size(); ++c)
      sub_columns_[2 * c] = sub_columns_[2 * c + 1] = whole[c];
  }
  sub_rows_ = spans(2 * rows, screen_height);
}

void block_mapper::map(const uint8_t* pixels, const uint32_t* colours,
                       std::vector<block_cell>& cells, bool mixed) {
  const linear_tables& t = tables();
  uint16_t palette[256][3];
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      palette[i][c] = t.to_linear[size_t(channel(colours[i], 16 - 8 * c))];
  cells.resize(size_t(columns_) * size_t(rows_));
  std::vector<light> quads(size_t(4 * columns_));  // the two sub-rows of a cell row
  std::vector<uint32_t> shown(quads.size());       // each quadrant's colour alone
  size_t tried = shapes_ == block_shapes::halves ? half_splits : std::size(splits);
  for (int r = 0; r < rows_; ++r) {
    for (int half = 0; half < 2; ++half) {
      span ys = sub_rows_[size_t(2 * r + half)];
      for (int k = 0; k < 2 * columns_; ++k) {
        span xs = sub_columns_[size_t(k)];
        light sum{0, 0, 0};
        for (int y = ys.first; y < ys.end; ++y) {
          const uint8_t* row = pixels + y * screen_width;
          for (int x = xs.first; x < xs.end; ++x) {
            const uint16_t* p = palette[row[x]];
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
          }
        }
        uint32_t n = uint32_t((ys.end - ys.first) * (xs.end - xs.first));
        size_t at = size_t(half * 2 * columns_ + k);
        quads[at] = {(sum.r + n - 1) / n, (sum.g + n - 1) / n, (sum.b + n - 1) / n};
        shown[at] = srgb_of(quads[at]);
        if (!mixed)
          shown[at] = nearest_pixel(pixels, colours, xs.first, xs.end, ys.first, ys.end, shown[at]);
      }
    }
    for (int c = 0; c < columns_; ++c) {
      size_t at[4] = {size_t(2 * c), size_t(2 * c + 1), size_t(2 * columns_ + 2 * c),
                      size_t(2 * columns_ + 2 * c + 1)};
      const light q[4] = {quads[at[0]], quads[at[1]], quads[at[2]], quads[at[3]]};
      const uint32_t alone[4] = {shown[at[0]], shown[at[1]], shown[at[2]], shown[at[3]]};
      cells[size_t(r * columns_ + c)] = fit(q, alone, tried, mixed);
    }
  }
}

}  // namespace host
