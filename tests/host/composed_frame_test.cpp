// SPDX-License-Identifier: MIT
#include "present/composed_frame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/mouse.h"
#include "host/vga.h"
#include "machine_fixture.h"
#include "present/cursor.h"

using namespace host;

namespace {

// Checks composed_frame, which makes a 32-bit picture from indexed pixels, a palette and the mouse
// cursor, and tells which areas changed since the call before. Most tests compose once for a
// starting picture, change something, compose again and compare the areas or the pixels. The
// cursor is not an argument of compose(): the tests move, show and hide it through int33().
struct screen {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(visible_bytes, 0);
  uint32_t colours[256];
  screen() {
    // The index goes into the red byte, so each entry has a colour of its own: entry 9 is
    // 0xFF090203.
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i) << 16 | 2u << 8 | 3u;
  }
  void set(int x, int y, uint8_t index) { pixels[size_t(y * screen_width + x)] = index; }
};

// x counts two units to a pixel and y one, so (80, 40) puts the cursor's tip at column 40, row 40.
void show_cursor_at(uint16_t x, uint16_t y) {
  mouse_regs r{int33_set_position, 0, x, y};
  int33(r);
  r = {int33_show_cursor, 0, 0, 0};
  int33(r);
}

}  // namespace

using composed_frame_test = machine_test;

TEST_F(composed_frame_test, everything_the_first_time_then_nothing_if_nothing_changed) {
  composed_frame c;
  screen s;
  ASSERT_EQ(c.compose(s.pixels.data(), s.colours), composed_frame::whole());
  EXPECT_TRUE(c.compose(s.pixels.data(), s.colours).empty());
}

// Tiles of 4 x 4 pixels.
TEST_F(composed_frame_test, changed_tiles_joined_along_a_row) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> pixels;
    std::vector<pixel_area> areas;
  };
  // A tile's corner is the pixel's place rounded down to multiples of 4: (9, 17) gives (8, 16).
  // Pixels 7 and 8 fall in the tiles at 4 and 8, which touch and join into one area 8 wide.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one pixel: its tile", {{9, 17}}, {{8, 16, 4, 4}}},
      {"the last pixel", {{319, 199}}, {{316, 196, 4, 4}}},
      {"two neighbours in a row: one area", {{7, 0}, {8, 0}}, {{4, 0, 8, 4}}},
      {"two apart in a row: two areas", {{0, 0}, {20, 0}}, {{0, 0, 4, 4}, {20, 0, 4, 4}}},
      {"one above the other: an area a row", {{0, 7}, {0, 8}}, {{0, 4, 4, 4}, {0, 8, 4, 4}}},
  };
  for (const Case& c : cases) {
    composed_frame frame;
    screen s;
    // The first call gives the whole screen as changed, so it is spent here, before the case's
    // pixels are set.
    frame.compose(s.pixels.data(), s.colours);
    for (auto [x, y] : c.pixels) s.set(x, y, 9);
    EXPECT_EQ(frame.compose(s.pixels.data(), s.colours), c.areas) << c.name;
    EXPECT_TRUE(frame.compose(s.pixels.data(), s.colours).empty()) << c.name << ": kept";
    for (auto [x, y] : c.pixels)
      EXPECT_EQ(frame.pixels()[y * screen_width + x], s.colours[9]) << c.name;
  }
}

TEST_F(composed_frame_test, a_whole_row_of_tiles_is_one_area) {
  composed_frame frame;
  screen s;
  frame.compose(s.pixels.data(), s.colours);
  // Row 100 is the top row of its tiles, so the area expected starts at y = 100 although only one
  // of its four rows changes.
  for (int x = 0; x < screen_width; ++x) s.set(x, 100, 9);
  std::vector<pixel_area> want{{0, 100, screen_width, 4}};
  EXPECT_EQ(frame.compose(s.pixels.data(), s.colours), want);
}

// A new colour for a palette entry changes the tiles that show it, and only those.
TEST_F(composed_frame_test, a_palette_change_shows_where_its_colour_is) {
  composed_frame frame;
  screen s;
  s.set(50, 10, 7);
  s.set(51, 10, 7);
  s.set(200, 150, 8);
  frame.compose(s.pixels.data(), s.colours);
  // No pixel index changes from here on. Both pixels of entry 7 lie in the tile at (48, 8), so one
  // area is expected, and the pixel of entry 8 must stay out of it.
  s.colours[7] = 0xFF0A0B0Cu;
  s.colours[99] = 0xFF0D0E0Fu;  // on no pixel
  std::vector<pixel_area> want{{48, 8, 4, 4}};
  EXPECT_EQ(frame.compose(s.pixels.data(), s.colours), want);
  EXPECT_EQ(frame.pixels()[10 * screen_width + 51], 0xFF0A0B0Cu);
  EXPECT_TRUE(frame.compose(s.pixels.data(), s.colours).empty());
}

// Where the cursor was and where it is: its old place shows the picture again.
TEST_F(composed_frame_test, the_cursor_moved_changes_its_old_and_new_place) {
  composed_frame frame;
  screen s;
  show_cursor_at(80, 40);  // column 40
  frame.compose(s.pixels.data(), s.colours);
  EXPECT_EQ(frame.pixels()[40 * screen_width + 40], cursor_edge);
  EXPECT_TRUE(frame.compose(s.pixels.data(), s.colours).empty()) << "the cursor stayed";

  mouse_regs r{int33_set_position, 0, 400, 120};  // column 200
  int33(r);
  const std::vector<pixel_area>& changed = frame.compose(s.pixels.data(), s.colours);
  // The areas are tested by points, not by exact tiles: one at the tip and one 16 rows further
  // down for each place, and one between the two places that must be left out.
  auto covers = [&](int x, int y) {
    for (const pixel_area& a : changed)
      if (x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h) return true;
    return false;
  };
  EXPECT_TRUE(covers(40, 40) && covers(45, 56)) << "where it was";
  EXPECT_TRUE(covers(200, 120) && covers(205, 136)) << "where it is";
  EXPECT_FALSE(covers(120, 80));
  EXPECT_EQ(frame.pixels()[40 * screen_width + 40], s.colours[0]);
  EXPECT_EQ(frame.pixels()[120 * screen_width + 200], cursor_edge);

  // Under a cursor that stays, a changed pixel is made again and the cursor kept over it.
  s.set(200, 120, 5);
  s.set(202, 120, 5);  // beside the tip, in its tile
  frame.compose(s.pixels.data(), s.colours);
  // Both pixels now hold index 5, but the tip still hides the first; the second is not under the
  // cursor and shows its new colour.
  EXPECT_EQ(frame.pixels()[120 * screen_width + 200], cursor_edge);
  EXPECT_EQ(frame.pixels()[120 * screen_width + 202], s.colours[5]);

  r = {int33_hide_cursor, 0, 0, 0};
  int33(r);
  EXPECT_FALSE(frame.compose(s.pixels.data(), s.colours).empty());
  // The pixel uncovered is the present one, index 5, not the 0 that was there when the cursor
  // arrived.
  EXPECT_EQ(frame.pixels()[120 * screen_width + 200], s.colours[5]);
}

// Frame after frame of random changes to pixels, palette and cursor, the frame made only where
// it changed is the frame made whole, and what did not change is outside the areas given.
TEST_F(composed_frame_test, made_in_parts_it_is_the_whole_frame) {
  // The fixed seed repeats the same run each time, so a frame number in a failure message can be
  // reached again.
  std::mt19937 random(18);
  composed_frame frame;
  screen s;
  for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = uint8_t(random());
  std::vector<uint32_t> whole(visible_bytes), before(visible_bytes);
  for (int n = 0; n < 200; ++n) {
    for (int k = int(random() % 40); k > 0; --k)
      s.pixels[random() % visible_bytes] = uint8_t(random());
    // One entry cycled, as a show does, and now and then a fade's many.
    int recoloured = random() % 3 == 0 ? 1 : random() % 10 == 0 ? 40 : 0;
    // About one frame in three changes one entry, one in fifteen changes 40, and the rest leave
    // the palette alone.
    for (int k = 0; k < recoloured; ++k)
      s.colours[random() % 256] = 0xFF000000u | (random() & 0xFFFFFFu);
    if (random() % 4 == 0) {
      // Positions go up to column 319 and row 199, where the picture's edges leave no room for the
      // whole cursor.
      mouse_regs r{int33_set_position, 0, uint16_t(random() % 640), uint16_t(random() % 200)};
      int33(r);
    }
    if (random() % 10 == 0) {
      mouse_regs r{uint16_t(random() % 2 ? int33_show_cursor : int33_hide_cursor), 0, 0, 0};
      int33(r);
    }
    const std::vector<pixel_area>& changed = frame.compose(s.pixels.data(), s.colours);
    // The reference is made from nothing each time, so a tile that compose() wrongly left as it
    // was shows up as a difference.
    compose_frame(s.pixels.data(), s.colours, whole.data());
    ASSERT_EQ(std::vector<uint32_t>(frame.pixels(), frame.pixels() + visible_bytes), whole)
        << "frame " << n;
    std::vector<bool> inside(visible_bytes, false);
    for (const pixel_area& a : changed)
      for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) inside[size_t(y * screen_width + x)] = true;
    // The test goes one way only: a pixel that changed must lie in an area, but an area may hold
    // unchanged pixels, since it is made of whole tiles. Frame 0 is skipped because there is no
    // earlier frame to compare with.
    for (size_t i = 0; n > 0 && i < visible_bytes; ++i)
      ASSERT_TRUE(inside[i] || whole[i] == before[i]) << "frame " << n << ", pixel " << i;
    before = whole;
  }
}
