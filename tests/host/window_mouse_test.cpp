// SPDX-License-Identifier: MIT
// The window's pointer as the mouse driver's units, and back.
#include "present/window/window_mouse.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

// Picture rectangles as the window lays them out: the largest 4:3 picture, centred.
constexpr window_geometry exact{640, 480, 640, 480, 0, 0, 640, 480};
// The window's size in points, its output in pixels, then the picture's left, top, width and
// height in pixels. 800 - 640 leaves 160, so 80 on each side.
constexpr window_geometry wide{800, 480, 800, 480, 80, 0, 640, 480};  // bars left and right
constexpr window_geometry tall{640, 600, 640, 600, 0, 60, 640, 480};  // bars above and below
// Two pixels to a point: the window is 400 points wide and its output 800 pixels.
constexpr window_geometry high_dpi{400, 300, 800, 600, 0, 0, 800, 600};
// The bars are 100 pixels wide, which is 50 points.
constexpr window_geometry high_dpi_wide{500, 300, 1000, 600, 100, 0, 800, 600};

}  // namespace

// A point is scaled to pixels, taken from the picture's corner, scaled to 640 x 200 units, rounded
// down and clamped to the picture. At high DPI with bars, x = 51 is pixel 102, 2 past the bar, and
// 2 * 640 / 800 = 1.6 gives unit 1.
TEST(window_pointer, window_points_to_driver_units) {
  struct Case {
    const char* name;
    window_geometry g;
    window_point p;
    uint16_t x, y;
  };
  // On a bar only the coordinate across it is clamped: {79, 100} gives x = 0, but y is still 100 *
  // 200 / 480, rounded down to 41.
  const Case cases[] = {
      {"top left", exact, {0, 0}, 0, 0},
      {"bottom right", exact, {639, 479}, 639, 199},
      {"middle", exact, {320, 240}, 320, 100},
      {"a unit is 2.4 pixels down", exact, {100, 30}, 100, 12},
      {"first pixel past the left bar", wide, {80, 0}, 0, 0},
      {"on the left bar: clamped", wide, {79, 100}, 0, 41},
      {"last pixel before the right bar", wide, {719, 479}, 639, 199},
      {"on the right bar: clamped", wide, {720, 240}, 639, 100},
      {"on the top bar: clamped", tall, {10, 59}, 10, 0},
      {"first row past the top bar", tall, {200, 60}, 200, 0},
      {"middle between bars", tall, {300, 300}, 300, 100},
      {"on the bottom bar: clamped", tall, {200, 540}, 200, 199},
      {"high-DPI: points are two pixels", high_dpi, {100, 75}, 160, 50},
      {"high-DPI bottom right", high_dpi, {399, 299}, 638, 199},
      {"high-DPI left bar", high_dpi_wide, {49, 150}, 0, 100},
      {"high-DPI two points past the bar", high_dpi_wide, {51, 150}, 1, 100},
      {"high-DPI right bar", high_dpi_wide, {450, 10}, 639, 6},
      {"left of the window while dragging", wide, {-5, -7}, 0, 0},
      {"beyond the window while dragging", wide, {2000, 2000}, 639, 199},
  };
  for (const Case& c : cases) {
    std::optional<mouse_units> u = mouse_units_at(c.g, c.p);
    ASSERT_TRUE(u) << c.name;
    EXPECT_EQ(u->x, c.x) << c.name;
    EXPECT_EQ(u->y, c.y) << c.name;
  }
}

// The way back aims at the middle of a unit, not its edge. Row 199 of a picture 480 high has its
// middle at 199.5 * 2.4 = 478.8, so point 478.
TEST(window_pointer, driver_units_to_the_middle_of_their_window_area) {
  struct Case {
    const char* name;
    window_geometry g;
    mouse_units u;
    int wx, wy;
  };
  const Case cases[] = {
      {"top left", exact, {0, 0}, 0, 1},
      {"bottom right", exact, {639, 199}, 639, 478},
      {"middle", exact, {320, 100}, 320, 241},
      {"past the left bar", wide, {0, 0}, 80, 1},
      {"below the top bar", tall, {0, 0}, 0, 61},
      {"high-DPI middle", high_dpi, {320, 100}, 200, 150},
      {"high-DPI bottom right", high_dpi, {639, 199}, 399, 299},
      {"high-DPI past the bar", high_dpi_wide, {10, 20}, 56, 30},
  };
  for (const Case& c : cases) {
    std::optional<window_point> p = window_point_of(c.g, c.u);
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(p->x, c.wx) << c.name;
    EXPECT_EQ(p->y, c.wy) << c.name;
  }
}

// Where a window point holds at least a unit, the pointer put at a unit reads back as that unit.
TEST(window_pointer, every_unit_set_reads_back) {
  struct Case {
    const char* name;
    window_geometry g;
  };
  // Both give a unit two points across and 4.8 down, so a unit's middle, rounded down to a point,
  // still lies in that unit. In high_dpi above a unit is only 0.625 points wide, so neighbours
  // share a point and could not all read back.
  const Case cases[] = {
      {"two points a unit, bars", {1600, 960, 1600, 960, 160, 0, 1280, 960}},
      {"high-DPI, bars above and below", {1280, 1200, 2560, 2400, 0, 240, 2560, 1920}},
  };
  for (const Case& c : cases)
    for (uint16_t y = 0; y <= 199; ++y)
      for (uint16_t x = 0; x <= 639; ++x) {
        std::optional<window_point> p = window_point_of(c.g, {x, y});
        ASSERT_TRUE(p) << c.name;
        std::optional<mouse_units> u = mouse_units_at(c.g, *p);
        ASSERT_TRUE(u) << c.name;
        ASSERT_EQ(u->x, x) << c.name << " at " << x << "," << y;
        ASSERT_EQ(u->y, y) << c.name << " at " << x << "," << y;
      }
}

// A window, output or picture without size leaves nothing to scale by, so both directions return
// no value instead of a position.
TEST(window_pointer, nothing_while_a_size_is_empty) {
  const window_geometry cases[] = {
      {0, 0, 640, 480, 0, 0, 640, 480},
      {640, 480, 0, 0, 0, 0, 640, 480},
      {640, 480, 640, 480, 0, 0, 0, 0},
  };
  for (const window_geometry& g : cases) {
    EXPECT_FALSE(mouse_units_at(g, {10, 10}));
    EXPECT_FALSE(window_point_of(g, {10, 10}));
  }
}
