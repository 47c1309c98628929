// SPDX-License-Identifier: MIT
#include "picture/crt_look.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

#include "host/vga.h"

namespace host {
namespace {

// The beam's profile across a line: a bell, exp(-(t - 1/2)^2 / (2 w^2)), around the line's
// middle, w this wide (lines apart: 1).
constexpr double beam_width = 0.3;

// The bell's integral from the line's start to t (0-1), and over the whole line.
double bell_integral(double t) {
  const double s = beam_width * std::sqrt(2.0);
  return beam_width * std::sqrt(std::numbers::pi / 2) *
         (std::erf((t - 0.5) / s) + std::erf(0.5 / s));
}
const double bell_mean = bell_integral(1.0);

// The beam's light from the first line's start to `v` lines down.
double beam_integral(double v) {
  double line = std::floor(v);
  return line + bell_integral(v - line) / bell_mean;
}

uint8_t byte_of(double x) { return uint8_t(std::clamp(std::lround(x * 255), 0L, 255L)); }

// Linear light to 8 bits by a table over 0-1 fine enough for the darkest steps.
constexpr int encode_steps = 1 << 16;

struct transfer_tables {
  std::array<float, 256> decode;
  std::vector<uint8_t> encode;
  transfer_tables() : encode(encode_steps + 1) {
    for (int v = 0; v < 256; ++v) decode[size_t(v)] = float(crt_decode(v));
    for (int i = 0; i <= encode_steps; ++i)
      encode[size_t(i)] = uint8_t(crt_encode(double(i) / encode_steps));
  }
  uint8_t encoded(float linear) const {
    return encode[size_t(std::clamp(linear, 0.0f, 1.0f) * encode_steps + 0.5f)];
  }
};

const transfer_tables& transfer() {
  static const transfer_tables tables;
  return tables;
}

uint32_t channel(uint32_t colour, int c) { return colour >> (16 - 8 * c) & 0xFFu; }

constexpr uint32_t black = 0xFF000000u;  // stays black: no light, no glow

}  // namespace

double crt_decode(int value) { return value / 255.0 * (value / 255.0); }

int crt_encode(double linear) {
  return int(std::lround(255 * std::sqrt(std::clamp(linear, 0.0, 1.0))));
}

// Output row y spans lines [v0, v1); the first source row's lines end at vb.
std::vector<crt_row> crt_rows(int height) {
  std::vector<crt_row> rows(size_t(std::max(height, 0)));
  const double span = double(crt_scan_lines) / std::max(height, 1);
  for (int y = 0; y < height; ++y) {
    double v0 = y * span, v1 = (y + 1) * span;
    int a = std::min(int(v0) / 2, screen_height - 1);
    double vb = std::min(v1, 2.0 * (a + 1));
    crt_row& r = rows[size_t(y)];
    r.source = uint8_t(a);
    r.beam_a = byte_of((beam_integral(vb) - beam_integral(v0)) / span / 2);
    r.share_a = byte_of((vb - v0) / span);
    r.beam_b = r.share_a == 255 ? 0 : byte_of((beam_integral(v1) - beam_integral(vb)) / span / 2);
  }
  return rows;
}

void crt_scaler::resize(int width, int height, bool red_low) {
  own_[0] = red_low ? 2 : 0;
  own_[2] = red_low ? 0 : 2;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = sharp_scaler::taps(screen_width, width_);
  rows_ = crt_rows(height_);
  block_end_.assign(size_t(width_), width_);
  for (int x = width_ - 2; x >= 0; --x)
    block_end_[size_t(x)] =
        columns_[size_t(x)] == columns_[size_t(x) + 1] ? block_end_[size_t(x) + 1] : x + 1;
  for (wide_row& w : wide_) w.runs.reserve(size_t(width_));
  black_.assign(size_t(width_), black);
  // A table for each beam value of the rows that show one source row.
  lit_.clear();
  lit_at_.assign(256, -1);
  for (const crt_row& r : rows_) {
    if (r.share_a != 255 || lit_at_[r.beam_a] >= 0) continue;
    lit_at_[r.beam_a] = int(lit_.size());
    double beam = r.beam_a * 2 / 255.0;
    for (int channel : {0, 1})  // column 0's own colour, red, and another
      for (int v = 0; v < 256; ++v)
        lit_.push_back(
            uint8_t(crt_encode(crt_masked(crt_light(crt_decode(v), beam, 1.0), 0, channel))));
  }
}

pixel_area crt_scaler::covering(pixel_area source) const {
  if (source.empty()) return {};
  int first = source.y, last = source.y + source.h - 1;
  // Rows never go back: those reading first..last are one run, as the scaler's taps.
  auto lo = std::partition_point(rows_.begin(), rows_.end(), [&](const crt_row& r) {
    return r.source + (r.share_a != 255) < first;
  });
  auto hi =
      std::partition_point(lo, rows_.end(), [&](const crt_row& r) { return r.source <= last; });
  int left, right;
  sharp_scaler::covered(columns_, source.x, source.x + source.w - 1, left, right);
  pixel_area out{left, int(lo - rows_.begin()), right - left, int(hi - lo)};
  return out.empty() ? pixel_area{} : out;
}

// The row as runs of one colour: a block of columns with the same tap at a time.
const crt_scaler::wide_row& crt_scaler::widen(const uint32_t* frame, int source_row,
                                              pixel_area area, const wide_row* keep) {
  for (wide_row& w : wide_)
    if (w.source == source_row) return w;
  wide_row& w = &wide_[0] == keep ? wide_[1] : wide_[0];
  w.source = source_row;
  w.runs.clear();
  const uint32_t* src = frame + source_row * screen_width;
  const int end = area.x + area.w;
  for (int x = area.x; x < end;) {
    const sharp_scaler::tap& c = columns_[size_t(x)];
    uint32_t colour = c.weight ? sharp_scaler::blend(src[c.a], src[c.b], c.weight) : src[c.a];
    x = std::min(block_end_[size_t(x)], end);
    if (!w.runs.empty() && w.runs.back().colour == colour)
      w.runs.back().end = x;
    else
      w.runs.push_back({x, colour});
  }
  return w;
}

namespace {

// out[x..end) from the three colours of the mask's columns, lit[x mod 3] at x; a long run in
// copies of a pattern of twelve, which the compiler makes wide stores of.
void fill_run(uint32_t* out, int x, int end, const uint32_t lit[3]) {
  constexpr int pattern_size = 12;
  int phase = x % 3;
  if (end - x >= pattern_size) {
    uint32_t pattern[pattern_size];
    for (int i = 0; i < pattern_size; i += 3) {
      pattern[i] = lit[phase];
      pattern[i + 1] = lit[phase == 2 ? 0 : phase + 1];
      pattern[i + 2] = lit[phase == 0 ? 2 : phase - 1];
    }
    for (; x + pattern_size <= end; x += pattern_size)
      std::memcpy(out + x, pattern, sizeof pattern);
  }
  for (; x < end; ++x) {
    out[x] = lit[phase];
    phase = phase == 2 ? 0 : phase + 1;
  }
}

}  // namespace

// A row in one source row's lines: each channel through its table, the column's own colour
// through the bright one, a run of one colour at a time.
void crt_scaler::lit_row(const wide_row& a, const crt_row& row, pixel_area area,
                         uint32_t* out) const {
  const uint8_t* bright = lit_.data() + lit_at_[size_t(row.beam_a)];
  const uint8_t* dim = bright + 256;
  uint32_t last = black, last_lit[3] = {black, black, black};
  int x = area.x;
  for (const run& r : a.runs) {
    uint32_t p = r.colour;
    if (p == black) {  // copied from a row of black: libc's copy takes the widest stores
      std::memcpy(out + x, black_.data(), size_t(r.end - x) * sizeof(uint32_t));
      x = r.end;
      continue;
    }
    // Text and stars alternate with black, so the colour lit last is often the next.
    if (p != last) {
      last = p;
      for (int phase = 0; phase < 3; ++phase) {
        uint32_t lit = black;
        for (int slot = 0; slot < 3; ++slot) {
          const uint8_t* table = phase == own_[slot] ? bright : dim;
          int shift = 16 - 8 * slot;
          lit |= uint32_t(table[p >> shift & 0xFFu]) << shift;
        }
        last_lit[phase] = lit;
      }
    }
    fill_run(out, x, r.end, last_lit);
    x = r.end;
  }
}

// A row across the edge between two source rows' lines: both beams' light added, a stretch of
// one colour in both rows at a time.
void crt_scaler::mixed_row(const wide_row& a, const wide_row& b, const crt_row& row,
                           pixel_area area, uint32_t* out) const {
  const transfer_tables& t = transfer();
  float beam_a = row.beam_a * 2 / 255.0f, beam_b = row.beam_b * 2 / 255.0f;
  float share_a = row.share_a / 255.0f, share_b = 1 - share_a;
  // Text over black gives a few pairs of colours again and again: the last ones are kept.
  struct lit_pair {
    uint32_t p = black, q = black, lit[3] = {black, black, black};
  };
  lit_pair kept[4];
  size_t next_kept = 0;
  size_t i = 0, j = 0;
  for (int x = area.x; x < area.x + area.w;) {
    uint32_t p = a.runs[i].colour, q = b.runs[j].colour;
    int end = std::min(a.runs[i].end, b.runs[j].end);
    lit_pair* found = std::find_if(std::begin(kept), std::end(kept),
                                   [&](const lit_pair& k) { return k.p == p && k.q == q; });
    if (found == std::end(kept)) {
      found = &kept[next_kept++ % std::size(kept)];
      *found = {p, q, {black, black, black}};
      for (int phase = 0; phase < 3; ++phase)
        for (int ch = 0; ch < 3; ++ch) {
          float la = t.decode[channel(p, ch)], lb = t.decode[channel(q, ch)];
          double light = crt_light(la, beam_a, share_a) + crt_light(lb, beam_b, share_b);
          found->lit[phase] |= uint32_t(t.encoded(float(crt_masked(light, phase, own_[ch]))))
                               << (16 - 8 * ch);
        }
    }
    fill_run(out, x, end, found->lit);
    x = end;
    if (a.runs[i].end == end) ++i;
    if (b.runs[j].end == end) ++j;
  }
}

void crt_scaler::scale(const uint32_t* frame, pixel_area area, uint32_t* out, int pitch) {
  area.w = std::min(area.w, width_ - area.x);
  area.h = std::min(area.h, height_ - area.y);
  if (area.empty() || area.x < 0 || area.y < 0) return;
  for (wide_row& w : wide_) w.source = -1;
  for (int y = area.y; y < area.y + area.h; ++y) {
    const crt_row& r = rows_[size_t(y)];
    uint32_t* dst = out + size_t(y) * size_t(pitch);
    const wide_row& a = widen(frame, r.source, area, nullptr);
    if (r.share_a == 255) {
      lit_row(a, r, area, dst);
      continue;
    }
    const wide_row& b = widen(frame, std::min(r.source + 1, screen_height - 1), area, &a);
    mixed_row(a, b, r, area, dst);
  }
}

}  // namespace host
