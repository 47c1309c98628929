// SPDX-License-Identifier: MIT
#include "picture/crt_look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "host/vga.h"
#include "picture/fit.h"

using namespace host;

// auto takes the CRT look where the 4:3 box of the output is 1,200 device pixels tall or more.
TEST(crt_look, auto_takes_it_where_a_scan_line_has_three_device_rows) {
  struct Case {
    const char* name;
    int css_w, css_h;
    double ratio;  // device pixels a CSS pixel (the page) or 1 (a window)
    picture_look asked;
    bool crt;
  };
  const Case cases[] = {
      {"a window at 1280 x 960", 1280, 960, 1, picture_look::automatic, false},
      {"a window of 1600 x 1200", 1600, 1200, 1, picture_look::automatic, true},
      {"full HD: the box is 1080 tall", 1920, 1080, 1, picture_look::automatic, false},
      {"one row short", 1599, 1199, 1, picture_look::automatic, false},
      {"a 4K screen", 3840, 2160, 1, picture_look::automatic, true},
      {"a page at 800 x 600 on a ratio-2 display", 800, 600, 2, picture_look::automatic, true},
      {"a phone: 390 x 844 at ratio 3", 390, 844, 3, picture_look::automatic, false},
      {"a tablet: 1024 x 768 at ratio 2", 1024, 768, 2, picture_look::automatic, true},
      {"crt asked for on a small window", 640, 480, 1, picture_look::crt, true},
      {"sharp asked for on a 4K screen", 3840, 2160, 1, picture_look::sharp, false},
  };
  for (const Case& c : cases) {
    box b = fit_4_3(int(std::lround(c.css_w * c.ratio)), int(std::lround(c.css_h * c.ratio)));
    EXPECT_EQ(crt_look_taken(c.asked, b.h), c.crt) << c.name << ": box " << b.w << "x" << b.h;
  }
}

namespace {

std::vector<uint32_t> solid(uint32_t colour) {
  return std::vector<uint32_t>(visible_bytes, colour);
}

std::vector<uint32_t> drawn(const std::vector<uint32_t>& frame, int w, int h, bool crt) {
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  look_scaler s;
  s.resize(w, h, crt ? picture_look::crt : picture_look::sharp);
  s.scale(frame.data(), {0, 0, w, h}, out.data(), w);
  return out;
}

double linear_green(uint32_t c) { return crt_decode(int(c >> 8 & 0xFF)); }

// The mean light of each output row (green channel, in linear light).
std::vector<double> row_light(const std::vector<uint32_t>& picture, int w, int h) {
  std::vector<double> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    double sum = 0;
    for (int x = 0; x < w; ++x) sum += linear_green(picture[size_t(y * w + x)]);
    rows[size_t(y)] = sum / w;
  }
  return rows;
}

// The period, in rows, at which `rows` varies most strongly: from the largest term of its
// discrete Fourier transform, the mean left out.
double strongest_period(const std::vector<double>& rows) {
  size_t n = rows.size();
  double mean = 0;
  for (double r : rows) mean += r / double(n);
  size_t best = 1;
  double best_power = -1;
  for (size_t k = 1; k < n / 2; ++k) {
    std::complex<double> sum;
    for (size_t y = 0; y < n; ++y)
      sum += (rows[y] - mean) * std::polar(1.0, -2 * std::numbers::pi * double(k * y) / double(n));
    if (std::norm(sum) > best_power) best_power = std::norm(sum), best = k;
  }
  return double(n) / double(best);
}

}  // namespace

// Each of the 200 rows is scanned twice: the rows' light repeats once a scan line, the box's
// height / 400, whole or not.
TEST(crt_look, the_rows_light_repeats_at_the_scan_lines_period) {
  for (int h : {1200, 1600, 2160, 960}) {
    int w = h * 4 / 3;
    std::vector<double> rows = row_light(drawn(solid(0xFF808080u), w, h, true), w, h);
    EXPECT_NEAR(strongest_period(rows), double(h) / crt_scan_lines, 0.05) << h << " rows";
    // Darker between lines than across their middles.
    double darkest = *std::min_element(rows.begin(), rows.end());
    double brightest = *std::max_element(rows.begin(), rows.end());
    EXPECT_LT(darkest, 0.8 * brightest) << h << " rows";
  }
}

TEST(crt_look, a_solid_area_keeps_the_sharp_looks_brightness) {
  const uint32_t colours[] = {0xFFFFFFFFu, 0xFF808080u, 0xFF202020u, 0xFFFF0000u,
                              0xFF00AA00u, 0xFF5555FFu, 0xFFFFFF55u};
  const int w = 2880, h = 2160;
  for (uint32_t colour : colours) {
    std::vector<uint32_t> crt = drawn(solid(colour), w, h, true);
    for (int ch = 0; ch < 3; ++ch) {
      double want = crt_decode(int(colour >> (16 - 8 * ch) & 0xFF)), got = 0;
      for (uint32_t c : crt) got += crt_decode(int(c >> (16 - 8 * ch) & 0xFF));
      got /= double(crt.size());
      EXPECT_NEAR(got, want, 0.05 * std::max(want, 0.02))
          << std::hex << colour << std::dec << ", channel " << ch;
    }
  }
}

// Across, the mask's pattern of three output columns; in an area of one colour nothing else.
TEST(crt_look, the_mask_repeats_every_three_columns) {
  const int w = 1600, h = 1200;
  std::vector<uint32_t> crt = drawn(solid(0xFF808080u), w, h, true);
  for (int y = 0; y < h; y += 7)
    for (int x = 3; x < w; ++x) ASSERT_EQ(crt[size_t(y * w + x)], crt[size_t(y * w + x - 3)]);
  uint32_t own_red = crt[size_t(600 * w + 300)];  // column 300: red's own
  EXPECT_GT(own_red >> 16 & 0xFF, own_red >> 8 & 0xFF);
}

// The rows' table: each output row's lines, whole or across the edge of two source rows.
TEST(crt_look, rows_cross_at_most_two_source_rows_and_share_them) {
  for (int h : {2160, 1200, 750, 400, 300}) {
    std::vector<crt_row> rows = crt_rows(h);
    ASSERT_EQ(rows.size(), size_t(h));
    EXPECT_EQ(rows.front().source, 0) << h;
    EXPECT_EQ(rows.back().source, screen_height - 1) << h;
    EXPECT_EQ(rows.back().share_a, 255) << h;
    for (size_t y = 1; y < rows.size(); ++y) {
      ASSERT_GE(rows[y].source, rows[y - 1].source) << h << ", row " << y;
      if (rows[y].share_a == 255) {
        EXPECT_EQ(rows[y].beam_b, 0) << h << ", row " << y;
      }
    }
  }
  // 1,200 rows: three a line, the middle one the brightest, the same in every line.
  std::vector<crt_row> rows = crt_rows(1200);
  for (size_t y = 0; y < rows.size(); ++y) {
    EXPECT_EQ(rows[y].source, y / 6);
    EXPECT_EQ(rows[y].share_a, 255);
    EXPECT_EQ(rows[y].beam_a, rows[y % 3].beam_a);
  }
  EXPECT_GT(rows[1].beam_a, rows[0].beam_a);
  EXPECT_EQ(rows[0].beam_a, rows[2].beam_a);
}

// Bright light widens the beam: white fills the gap between lines more than grey does.
TEST(crt_look, bright_pixels_glow_into_the_gap) {
  const int w = 1600, h = 1200;
  auto contrast = [&](uint32_t colour) {
    std::vector<double> rows = row_light(drawn(solid(colour), w, h, true), w, h);
    return rows[0] / rows[1];  // the gap's row against the line's middle
  };
  EXPECT_GT(contrast(0xFFE0E0E0u), contrast(0xFF404040u) + 0.1);
}

// Drawing only what a change covers gives the same pixels as drawing everything.
TEST(crt_look, a_covered_area_drawn_alone_matches_the_whole) {
  struct Case {
    const char* name;
    int width, height;
    pixel_area source;
  };
  const Case cases[] = {
      {"one pixel", 2880, 2160, {100, 50, 1, 1}},
      {"a tile at the bottom edge", 1600, 1200, {312, 196, 4, 4}},
      {"a row of tiles across lines' edges", 1000, 750, {0, 96, 320, 4}},
      {"the first row", 2880, 2160, {0, 0, 320, 1}},
  };
  std::vector<uint32_t> before(visible_bytes, 0xFF000000u), after(visible_bytes);
  for (size_t i = 0; i < after.size(); ++i) after[i] = 0xFF000000u | uint32_t(i * 2654435761u);
  for (const Case& c : cases) {
    crt_scaler s;
    s.resize(c.width, c.height);
    std::vector<uint32_t> whole(size_t(c.width) * size_t(c.height)), part(whole.size());
    std::vector<uint32_t> mixed = before;
    for (int y = c.source.y; y < c.source.y + c.source.h; ++y)
      for (int x = c.source.x; x < c.source.x + c.source.w; ++x)
        mixed[size_t(y * screen_width + x)] = after[size_t(y * screen_width + x)];
    s.scale(mixed.data(), whole.data(), c.width);
    s.scale(before.data(), part.data(), c.width);
    pixel_area out = s.covering(c.source);
    ASSERT_FALSE(out.empty()) << c.name;
    s.scale(mixed.data(), out, part.data(), c.width);
    EXPECT_EQ(whole, part) << c.name << ": covered " << out.x << "," << out.y << " " << out.w << "x"
                           << out.h;
  }
}

// Each output pixel is the light of its rows' beams through the mask, as the GPU's shader has it.
TEST(crt_look, a_pixel_is_its_rows_light_through_the_mask) {
  std::vector<uint32_t> frame(visible_bytes);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | uint32_t(i * 2654435761u);
  const int w = 960, h = 750;  // 3 columns a pixel, 1.875 rows a line: many rows cross an edge
  std::vector<uint32_t> out = drawn(frame, w, h, true);
  std::vector<crt_row> rows = crt_rows(h);
  for (int y = 0; y < h; y += 5)
    for (int x = 0; x < w; x += 7) {
      const crt_row& r = rows[size_t(y)];
      for (int ch = 0; ch < 3; ++ch) {
        auto source = [&](int row) {
          return crt_decode(int(
              frame[size_t(std::min(row, 199) * screen_width + x / 3)] >> (16 - 8 * ch) & 0xFF));
        };
        double light =
            crt_light(source(r.source), r.beam_a * 2 / 255.0, r.share_a / 255.0) +
            crt_light(source(r.source + 1), r.beam_b * 2 / 255.0, (255 - r.share_a) / 255.0);
        int want = crt_encode(crt_masked(light, x, ch));
        int got = int(out[size_t(y * w + x)] >> (16 - 8 * ch) & 0xFF);
        ASSERT_NEAR(got, want, 1) << x << "," << y << " channel " << ch;
      }
    }
}

// A page's pixels hold red in the low byte: the mask's stripes stay with their colours.
TEST(crt_look, red_in_the_low_byte_keeps_the_mask_on_its_colours) {
  auto swapped = [](uint32_t c) {
    return (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
  };
  std::vector<uint32_t> frame(visible_bytes), page(visible_bytes);
  for (size_t i = 0; i < frame.size(); ++i) {
    frame[i] = 0xFF000000u | uint32_t(i * 2654435761u);
    page[i] = swapped(frame[i]);
  }
  const int w = 1000, h = 750;
  crt_scaler window, web;
  window.resize(w, h);
  web.resize(w, h, true);
  std::vector<uint32_t> a(size_t(w) * h), b(a.size());
  window.scale(frame.data(), a.data(), w);
  web.scale(page.data(), b.data(), w);
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(swapped(b[i]), a[i]) << i % w << "," << i / w;
}
