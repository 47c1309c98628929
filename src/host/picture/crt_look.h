// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include "board/settings.h"
#include "picture/sharp_scale.h"

// Mode 13h as a VGA monitor drew it: the adapter scans each of the 200 rows twice, 400 lines at
// 31.5 kHz, and each pixel is two dots wide. A line is a beam with a soft profile across it,
// darker between lines; bright pixels widen the beam, so they glow into the gap. The phosphor's
// fine pitch shows as a faint red, green, blue pattern at the output's own pixels. The beams'
// light adds up in linear light (taken as a gamma of 2: a multiply and a square root, which a
// software rasteriser affords where pow is dear), and the profile's mean is 1, so a solid area
// keeps its brightness. Across, a row is the sharp scaler's.
namespace host {

constexpr int crt_scan_lines = 400;
// Where a scan line has three output rows or more the look has room to show; below that `auto`
// keeps the sharp picture.
constexpr int crt_least_height = 3 * crt_scan_lines;

// Whether a picture `height` output pixels tall is drawn with the CRT look.
constexpr bool crt_look_taken(picture_look asked, int height) {
  return asked == picture_look::crt ||
         (asked == picture_look::automatic && height >= crt_least_height);
}

// One output row of the CRT picture: the source row whose lines it crosses first (a) and the
// one below it (a + 1), each with the beam's mean light over the part of the row in its lines
// (0-255 standing for 0-2) and that part's share of the row (b's share is 255 - share_a). The
// bytes are what the GPU's table holds, so both paths take the very same numbers.
struct crt_row {
  uint8_t source, beam_a, share_a, beam_b;
  bool operator==(const crt_row&) const = default;
};
std::vector<crt_row> crt_rows(int height);

// The light of a source row's linear value `l` in an output row: beam and share as crt_row holds
// them, scaled to 0-2 and 0-1. Bright light widens the beam into the gap (the glow), until at
// full light it nearly fills the row: so a line's middle is hardly brighter than full light, and
// little is lost to clipping.
constexpr double crt_bloom = 0.9;  // how much of the row full light fills evenly
constexpr double crt_light(double l, double beam, double share) {
  return l * (beam + crt_bloom * l * l * (share - beam));
}

// The aperture pattern: output column x gives its own colour (x mod 3: red, green, blue) this
// much more light and the other two half as much less, so each channel's mean stays 1. A
// phosphor near full light shows it less, down to none at full light.
constexpr double crt_mask = 0.08;
constexpr double crt_mask_factor(int column, int channel) {
  return column % 3 == channel ? 1 + 2 * crt_mask : 1 - crt_mask;
}
constexpr double crt_masked(double light, int column, int channel) {
  double faded = light < 1 ? 1 - light : 0;
  return light * (1 + (crt_mask_factor(column, channel) - 1) * faded);
}

// The display's transfer: 8-bit values and linear light.
double crt_decode(int value);
int crt_encode(double linear);

// The CRT picture of the 320 x 200 frame at any size, on the CPU. Its weights are tables made in
// resize: across, the sharp scaler's columns; down, crt_rows and, for each beam value, a table
// of what a byte becomes. A row is drawn a run of one colour at a time: a run costs nine table
// reads (three channels in each of the mask's three columns), a pixel a store.
class crt_scaler : public picture_scaler {
 public:
  // `red_low`: the pixels are 0xFFBBGGRR (a page's bytes, red first) instead.
  void resize(int width, int height, bool red_low = false);
  pixel_area covering(pixel_area source) const override;
  using picture_scaler::scale;
  void scale(const uint32_t* frame, pixel_area area, uint32_t* out, int pitch) override;

 private:
  // A source row as the sharp scaler widens it across the area being drawn, as runs of one
  // colour: each up to the column before `end`.
  struct run {
    int end;
    uint32_t colour;
  };
  struct wide_row {
    int source = -1;
    std::vector<run> runs;
  };
  const wide_row& widen(const uint32_t* frame, int source_row, pixel_area area,
                        const wide_row* keep);
  void lit_row(const wide_row& a, const crt_row& row, pixel_area area, uint32_t* out) const;
  void mixed_row(const wide_row& a, const wide_row& b, const crt_row& row, pixel_area area,
                 uint32_t* out) const;

  int own_[3] = {0, 1, 2};  // the channel in bits 16-23, 8-15, 0-7: 0 red, 1 green, 2 blue
  std::vector<sharp_scaler::tap> columns_;
  std::vector<int> block_end_;   // by column: the first column after it with another tap
  std::vector<uint32_t> black_;  // a row of it
  std::vector<crt_row> rows_;
  // For each beam value used by a row of one source row: 256 bytes for a column's own colour
  // (the mask's bright stripe), then 256 for the other two.
  std::vector<uint8_t> lit_;
  std::vector<int> lit_at_;  // by beam value: the table's start in lit_, or -1
  wide_row wide_[2];
};

// The picture at any size in the look asked for: the sharp scaler, or the CRT where it is taken.
class look_scaler : public picture_scaler {
 public:
  void resize(int width, int height, picture_look look, bool red_low = false) {
    crt_ = crt_look_taken(look, height);
    if (crt_)
      crt_scaler_.resize(width, height, red_low);
    else
      sharp_.resize(width, height);
    width_ = taken().width();
    height_ = taken().height();
  }
  pixel_area covering(pixel_area source) const override { return taken().covering(source); }
  using picture_scaler::scale;
  void scale(const uint32_t* frame, pixel_area area, uint32_t* out, int pitch) override {
    taken().scale(frame, area, out, pitch);
  }
  bool crt() const { return crt_; }

 private:
  const picture_scaler& taken() const {
    return crt_ ? static_cast<const picture_scaler&>(crt_scaler_) : sharp_;
  }
  picture_scaler& taken() { return crt_ ? static_cast<picture_scaler&>(crt_scaler_) : sharp_; }

  bool crt_ = false;
  sharp_scaler sharp_;
  crt_scaler crt_scaler_;
};

}  // namespace host
