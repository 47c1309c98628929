// SPDX-License-Identifier: MIT
#include "present/terminal/block_mapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/vga.h"

using namespace host;

namespace {

// Checks how block_mapper turns an indexed picture into text cells, each a set of ink quadrants
// over a paper colour. Each test paints a frame, sends it through mapped() with a grid of its own
// choice and looks at the quadrants and colours that come back.
constexpr uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu, red = 0xFFFF0000u;
constexpr uint32_t dimmest = 0xFF010101u;  // the least light there is: one part in 4,095 linear

struct frame {
  uint8_t pixels[visible_bytes] = {};
  uint32_t colours[256];
  frame() {
    for (uint32_t& c : colours) c = black;
    colours[1] = white;
    colours[2] = red;
    colours[3] = dimmest;
  }
  // x1 and y1 are exclusive, so equal corners paint nothing, which the "all black" case uses.
  void fill(int x0, int y0, int x1, int y1, uint8_t index) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) pixels[y * screen_width + x] = index;
  }
};

std::vector<block_cell> mapped(const frame& f, int columns, int rows) {
  block_mapper m;
  m.layout(columns, rows);
  std::vector<block_cell> cells;
  m.map(f.pixels, f.colours, cells);
  return cells;
}

}  // namespace

// Averages are rounded up, so that some light in a cell is never shown as none.
TEST(block_mapper, a_single_pixel_lights_its_cell_dimmer_at_any_size) {
  struct size_case {
    const char* name;
    int columns, rows;
  };
  const size_case sizes[] = {{"80 x 24", 64, 24},
                             {"120 x 40", 106, 40},
                             {"40 x 12", 32, 12},
                             {"tiny", 4, 1},
                             {"wider than the frame", 320, 120}};
  // Pixel 32160 is row 100, column 160 (100 * 320 + 160), the middle of the picture; the first and
  // last pixels are its corners.
  for (const size_case& s : sizes)
    for (uint8_t ink : {1, 3})  // white, the dimmest
      for (int place : {0, 12345, 32160, int(visible_bytes) - 1}) {
        frame f;
        f.pixels[place] = ink;
        std::vector<block_cell> cells = mapped(f, s.columns, s.rows);
        // A colour counts only where it shows: ink needs at least one quadrant set, paper at least
        // one left free.
        int lit = 0;
        for (const block_cell& c : cells)
          if ((c.ink && c.ink_colour != black) ||
              (c.ink != all_quadrants && c.paper_colour != black))
            ++lit;
        EXPECT_EQ(lit, 1) << s.name << ", colour " << int(ink) << ", pixel " << place;
      }
}

TEST(block_mapper, shapes_follow_the_pixels) {
  struct shape_case {
    const char* name;
    int x0, y0, x1, y1;  // the white part of a 2 x 2-cell picture's first cell (160 x 100)
    uint8_t ink;
  };
  const shape_case cases[] = {
      {"all black", 0, 0, 0, 0, 0},
      {"upper half", 0, 0, 160, 50, quadrant_ul | quadrant_ur},
      {"left half", 0, 0, 80, 100, quadrant_ul | quadrant_ll},
      {"one quadrant", 80, 50, 160, 100, quadrant_lr},
      {"three quadrants", 0, 0, 160, 50, quadrant_ul | quadrant_ur | quadrant_ll},
  };
  for (const shape_case& c : cases) {
    frame f;
    f.fill(c.x0, c.y0, c.x1, c.y1, 1);
    // A case holds one rectangle, and this shape needs a second one for its lower left quadrant.
    if (std::strcmp(c.name, "three quadrants") == 0) f.fill(0, 50, 80, 100, 1);
    block_cell cell = mapped(f, 2, 2)[0];
    // The same picture can be told two ways: a white upper half is white ink in the upper
    // quadrants or black ink in the lower ones over white paper. Taking the complement in the
    // second case gives the white quadrants either way.
    uint8_t white_part = cell.ink_colour == white ? cell.ink : uint8_t(all_quadrants & ~cell.ink);
    if (c.ink == 0)
      EXPECT_EQ(cell, (block_cell{0, 0, black})) << c.name;
    else
      EXPECT_EQ(white_part, c.ink) << c.name;
  }
}

TEST(block_mapper, colours_are_averaged_in_linear_light) {
  // Half the pixels of every quadrant white: linear light 0.5 is sRGB 188, not 128.
  frame f;
  for (int y = 0; y < screen_height; ++y)
    for (int x = y % 2; x < screen_width; x += 2) f.pixels[y * screen_width + x] = 1;
  // Cells are 80 x 100 pixels here and each 40 x 50 quadrant has 1,000 white pixels of 2,000, so
  // all four averages agree and the cell is paper alone; 0xBC is 188.
  block_cell cell = mapped(f, 4, 2)[0];
  EXPECT_EQ(cell.ink, 0);
  EXPECT_EQ(cell.paper_colour, 0xFFBCBCBCu);
  EXPECT_EQ(linear_to_srgb(srgb_to_linear(200)), 200);
  EXPECT_EQ(linear_to_srgb(1), 1);  // a little light is not black
}

// Of half blocks, a cell is split across only: whatever the quadrants, its ink is none, the upper
// half or (its colours swapped) the whole; and without mixing, its colours are the palette's.
TEST(BlockMapperHalves, OnlyHalfBlocksAndThePalettesOwnColours) {
  frame f;
  f.fill(0, 0, 160, 100, 1);      // upper left quarter white
  f.fill(160, 100, 320, 200, 2);  // lower right red
  f.fill(100, 150, 101, 151, 1);  // a star on black
  for (bool mixed : {true, false}) {
    block_mapper m;
    m.layout(80, 25, block_shapes::halves);
    std::vector<block_cell> cells;
    m.map(f.pixels, f.colours, cells, mixed);
    for (const block_cell& c : cells) {
      EXPECT_TRUE(c.ink == 0 || c.ink == (quadrant_ul | quadrant_ur)) << int(c.ink);
      auto own = [](uint32_t colour) {
        return colour == black || colour == white || colour == red;
      };
      EXPECT_TRUE(mixed || (own(c.paper_colour) && (c.ink == 0 || own(c.ink_colour))));
    }
  }
}

// Without mixing, a single lit pixel still lights its quadrant, in its own colour.
TEST(BlockMapperUnmixed, AStarLightsItsQuadrantInItsOwnColour) {
  frame f;
  f.fill(4, 1, 5, 2, 1);
  block_mapper m;
  m.layout(80, 25);
  std::vector<block_cell> cells;
  m.map(f.pixels, f.colours, cells, false);
  // Cells of 4 x 8 pixels: the star is in the second cell's upper left quadrant.
  EXPECT_EQ(cells[1], (block_cell{quadrant_ul, white, black}));
}
