// SPDX-License-Identifier: MIT
#include "picture/sharp_scale.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/vga.h"

using namespace host;
using tap = sharp_scaler::tap;

// Every tap for small sizes, worked out by hand: upscale by the smallest whole factor k that
// covers the target, then sample the upscaled row linearly at each target pixel's centre.
TEST(sharp_scale, taps_for_small_sizes) {
  struct Case {
    const char* name;
    int source, target;
    std::vector<tap> taps;
  };
  const Case cases[] = {
      {"same size: each pixel itself", 3, 3, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}},
      {"a whole multiple: nearest, no blend", 2, 4, {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}}},
      // k = 2, 4 upscaled pixels into 3: the middle sample falls on the seam, half and half.
      {"one and a half", 2, 3, {{0, 0, 0}, {0, 1, 128}, {1, 1, 0}}},
      // k = 2, 6 into 5: samples at 0.1, 1.3, 2.5, 3.7, 4.9 upscaled pixels.
      {"two and a half", 3, 5, {{0, 0, 0}, {0, 1, 77}, {1, 1, 0}, {1, 2, 179}, {2, 2, 0}}},
      // k = 1, 4 into 3: samples at 0.167, 1.5 and 2.833; a downscale blends neighbours.
      {"smaller than the source", 4, 3, {{0, 1, 43}, {1, 2, 128}, {2, 3, 213}}},
      {"one pixel wide", 1, 3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"nothing", 2, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<tap> got = sharp_scaler::taps(c.source, c.target);
    ASSERT_EQ(got.size(), c.taps.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].a, c.taps[i].a) << c.name << ", tap " << i;
      EXPECT_EQ(got[i].b, c.taps[i].b) << c.name << ", tap " << i;
      EXPECT_EQ(got[i].weight, c.taps[i].weight) << c.name << ", tap " << i;
    }
  }
}

TEST(sharp_scale, blend_mixes_each_channel_by_the_weight_of_the_second_colour) {
  struct Case {
    const char* name;
    uint32_t x, y, weight, mixed;
  };
  const Case cases[] = {
      {"weight 0 is the first", 0xFF102030, 0xFFF0E0D0, 0, 0xFF102030},
      {"half and half", 0xFF000000, 0xFFFEFCFA, 128, 0xFF7F7E7D},
      {"a quarter of the second", 0xFF400000, 0xFF000080, 64, 0xFF300020},
      {"channels apart: red 1 green 2 blue 3", 0xFF000000, 0xFF010203, 255, 0xFF000102},
      {"white over black, nearly all", 0xFF000000, 0xFFFFFFFF, 255, 0xFFFEFEFE},
      {"one colour stays itself", 0xFF123456, 0xFF123456, 100, 0xFF123456},
  };
  for (const Case& c : cases) EXPECT_EQ(sharp_scaler::blend(c.x, c.y, c.weight), c.mixed) << c.name;
}

namespace {

// Each source pixel its own colour: red the column, green the row, blue 3.
std::vector<uint32_t> numbered_frame() {
  std::vector<uint32_t> f(visible_bytes);
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x)
      f[size_t(y * screen_width + x)] = 0xFF000003u | uint32_t(x & 0xFF) << 16 | uint32_t(y) << 8;
  return f;
}

}  // namespace

TEST(sharp_scale, a_whole_multiple_repeats_every_pixel) {
  std::vector<uint32_t> frame = numbered_frame();
  sharp_scaler s;
  s.resize(640, 600);
  std::vector<uint32_t> out(640 * 600);
  s.scale(frame.data(), out.data(), 640);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(out[size_t(y * 640 + x)], frame[size_t(y / 3 * screen_width + x / 2)])
          << x << "," << y;
}

// 320 x 200 to 480 x 240: k = 2 across and 2 down; the seams blend, the rest is nearest.
TEST(sharp_scale, seams_blend_and_the_rest_is_nearest) {
  std::vector<uint32_t> frame = numbered_frame();
  sharp_scaler s;
  s.resize(480, 240);
  std::vector<uint32_t> out(480 * 240, 0);
  s.scale(frame.data(), out.data(), 480);
  std::vector<tap> columns = sharp_scaler::taps(screen_width, 480);
  std::vector<tap> rows = sharp_scaler::taps(screen_height, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 480; ++x) {
      const tap& c = columns[size_t(x)];
      const tap& r = rows[size_t(y)];
      auto wide = [&](int row) {
        const uint32_t* src = &frame[size_t(row * screen_width)];
        return c.weight ? sharp_scaler::blend(src[c.a], src[c.b], c.weight) : src[c.a];
      };
      uint32_t want = r.weight ? sharp_scaler::blend(wide(r.a), wide(r.b), r.weight) : wide(r.a);
      ASSERT_EQ(out[size_t(y * 480 + x)], want) << x << "," << y;
    }
  EXPECT_EQ(out[0], frame[0]);
  EXPECT_EQ(out[1], sharp_scaler::blend(frame[0], frame[1], 128));  // the first seam across
}

// Drawing only what a change covers gives the same pixels as drawing everything.
TEST(sharp_scale, a_covered_area_drawn_alone_matches_the_whole) {
  struct Case {
    const char* name;
    int width, height;
    pixel_area source;
  };
  const Case cases[] = {
      {"one pixel, upscaled", 1000, 750, {100, 50, 1, 1}},
      {"a tile at the edge", 1000, 750, {312, 192, 8, 8}},
      {"a row of tiles", 2880, 2160, {0, 96, 320, 8}},
      {"one pixel, downscaled", 200, 150, {7, 9, 1, 1}},
      {"the last pixel, downscaled", 200, 150, {319, 199, 1, 1}},
      {"the whole frame", 1000, 750, {0, 0, screen_width, screen_height}},
  };
  std::vector<uint32_t> before(visible_bytes, 0xFF000000u), after = numbered_frame();
  for (const Case& c : cases) {
    sharp_scaler s;
    s.resize(c.width, c.height);
    std::vector<uint32_t> whole(size_t(c.width) * size_t(c.height)), part(whole.size());
    // The part starts as the old frame; only the area over the change is drawn from the new.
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
