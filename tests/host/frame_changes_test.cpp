// SPDX-License-Identifier: MIT
#include "present/frame_changes.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/vga.h"

using namespace host;

namespace {

// Gives frame_changes one frame after another and checks which rectangles it reports as changed.
// compare both answers and keeps the frame it was given, so the tile tests first pass a plain
// frame as the base, then paint pixels with set and compare again. After forget there is no base,
// and the whole screen counts as changed.
std::vector<uint32_t> plain() { return std::vector<uint32_t>(visible_bytes, 0xFF000000u); }

void set(std::vector<uint32_t>& f, int x, int y, uint32_t c) {
  f[size_t(y * screen_width + x)] = c;
}

}  // namespace

TEST(frame_changes, everything_the_first_time_and_after_forget) {
  frame_changes c;
  std::vector<uint32_t> f = plain();
  const pixel_area whole{0, 0, screen_width, screen_height};
  ASSERT_EQ(c.compare(f.data()).size(), 1u);
  EXPECT_EQ(c.compare(f.data()).size(), 0u);
  c.forget();
  ASSERT_EQ(c.compare(f.data()).size(), 1u);
  c.forget();
  EXPECT_EQ(c.compare(f.data())[0], whole);
}

// Tiles of 4 x 4 pixels.
TEST(frame_changes, changed_tiles_joined_along_a_row) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> pixels;
    std::vector<pixel_area> areas;
  };
  // Areas are x, y, width and height. Pixel (9, 17) lies in the tile at (8, 16); pixels 7 and 8
  // lie in the tiles at 4 and 8, which join into one area 8 wide. Tiles are joined sideways but
  // not downwards.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one pixel: its tile", {{9, 17}}, {{8, 16, 4, 4}}},
      {"the last pixel", {{319, 199}}, {{316, 196, 4, 4}}},
      {"two neighbours in a row: one area", {{7, 0}, {8, 0}}, {{4, 0, 8, 4}}},
      {"two apart in a row: two areas", {{0, 0}, {20, 0}}, {{0, 0, 4, 4}, {20, 0, 4, 4}}},
      {"one above the other: an area a row", {{0, 7}, {0, 8}}, {{0, 4, 4, 4}, {0, 8, 4, 4}}},
  };
  for (const Case& c : cases) {
    frame_changes changes;
    std::vector<uint32_t> f = plain();
    changes.compare(f.data());
    for (auto [x, y] : c.pixels) set(f, x, y, 0xFF010203u);
    EXPECT_EQ(changes.compare(f.data()), c.areas) << c.name;
    EXPECT_TRUE(changes.compare(f.data()).empty()) << c.name << ": the frame was kept";
  }
}

TEST(frame_changes, a_whole_row_of_tiles_is_one_area) {
  frame_changes changes;
  std::vector<uint32_t> f = plain();
  changes.compare(f.data());
  for (int x = 0; x < screen_width; ++x) set(f, x, 100, 0xFF00FF00u);
  // Row 100 is the top of a row of tiles, so the line touches just that one and its 80 tiles join.
  std::vector<pixel_area> want{{0, 100, screen_width, 4}};
  EXPECT_EQ(changes.compare(f.data()), want);
}
