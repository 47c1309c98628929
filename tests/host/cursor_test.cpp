// SPDX-License-Identifier: MIT
#include "present/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/mouse.h"
#include "host/vga.h"
#include "machine_fixture.h"

using namespace host;

namespace {

// Draws the cursor into frames filled with one known colour and reads single pixels back, so a
// pixel that differs from that colour came from the cursor. The first two tests call draw_cursor
// directly; the last moves and shows the cursor through int33 and checks that compose_frame picks
// up the driver's state by itself. Positions go in as driver units, two to a column, while pixels
// are read back by column and row.
constexpr uint32_t background = 0xFF102030;

std::vector<uint32_t> drawn_at(uint16_t x, uint16_t y) {
  std::vector<uint32_t> frame(visible_bytes, background);
  draw_cursor(frame.data(), x, y);
  return frame;
}

// Callers keep x and y on the screen: the index is row by row, so an x of -1 would read the last
// pixel of the row above.
uint32_t at(const std::vector<uint32_t>& f, int x, int y) {
  return f[size_t(y * screen_width + x)];
}

}  // namespace

// The arrow: tip black at the position, a black edge down the left and along the diagonal, white
// inside; the gaps beside its tail keep the picture.
TEST(cursor, colours_of_the_arrow_at_its_tip) {
  struct Case {
    const char* name;
    int dx, dy;
    uint32_t colour;
  };
  const Case cases[] = {
      {"tip", 0, 0, cursor_edge},
      {"right of the tip", 1, 0, background},
      {"second row, edge", 1, 1, cursor_edge},
      {"inside", 1, 2, cursor_fill},
      {"diagonal edge", 4, 4, cursor_edge},
      {"inside, row 9", 5, 9, cursor_fill},
      {"base of the head", 10, 10, cursor_edge},
      {"gap beside the tail", 3, 12, background},
      {"tail inside", 6, 14, cursor_fill},
      {"tail end", 6, 16, cursor_edge},
      {"below the arrow", 0, 17, background},
      {"left of the tip", -1, 0, background},
  };
  std::vector<uint32_t> f = drawn_at(200, 50);  // column 100, row 50
  for (const Case& c : cases) EXPECT_EQ(at(f, 100 + c.dx, 50 + c.dy), c.colour) << c.name;
}

// Two driver units a column: odd units share the column of the even unit before them.
TEST(cursor, placed_at_the_driver_position_and_clipped_at_the_edges) {
  struct Case {
    const char* name;
    uint16_t x, y;
    int column, row;
  };
  const Case cases[] = {
      {"top left", 0, 0, 0, 0},
      {"odd unit", 201, 7, 100, 7},
      {"last column", 639, 20, 319, 20},
      {"last row", 100, 199, 50, 199},
      {"bottom right corner", 639, 199, 319, 199},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> f = drawn_at(c.x, c.y);
    EXPECT_EQ(at(f, c.column, c.row), cursor_edge) << c.name;
    int drawn = 0;
    for (uint32_t p : f) drawn += p != background;
    // The arrow's box is 11 columns by 17 rows, cut to what is left of the screen. At column 319,
    // row 20 that leaves 1 x 17, so at most 17 pixels may differ.
    int rows = std::min(17, screen_height - c.row), columns = std::min(11, screen_width - c.column);
    EXPECT_GT(drawn, 0) << c.name;
    EXPECT_LE(drawn, rows * columns) << c.name;  // nothing wrapped into another row
    if (c.row > 0) {
      EXPECT_EQ(at(f, c.column, c.row - 1), background) << c.name;
    }
  }
}

using compose_test = machine_test;

TEST_F(compose_test, the_frame_through_the_palette_with_the_cursor_only_while_shown) {
  std::vector<uint8_t> pixels(visible_bytes);
  // Steps of 7 modulo 256 pass through all 256 palette indices before one repeats.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
  uint32_t colours[256];
  // No two entries are equal, so a matching colour also proves the right index.
  for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i);
  std::vector<uint32_t> out(visible_bytes);

  // A cx of 40 is column 20. The position is set while the cursor is hidden, and the first frame
  // must be the palette's colours alone.
  mouse_regs r{int33_set_position, 0, 40, 30};
  int33(r);
  compose_frame(pixels.data(), colours, out.data());
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], colours[pixels[i]]) << i;  // hidden

  r = {int33_show_cursor, 0, 0, 0};
  int33(r);
  compose_frame(pixels.data(), colours, out.data());
  EXPECT_EQ(out[30 * screen_width + 20], cursor_edge);
  EXPECT_EQ(out[32 * screen_width + 21], cursor_fill);
  EXPECT_EQ(out[30 * screen_width + 21], colours[pixels[30 * screen_width + 21]]);
}
