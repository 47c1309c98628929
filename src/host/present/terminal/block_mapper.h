// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

// The frame as character cells of block glyphs: each cell stands for a rectangle of the frame cut
// into four quadrants, and shows two colours in one of the 16 quadrant shapes (space, the half
// blocks, the quadrant blocks, the full block). Every quadrant's colour is the average, in linear
// light, of the frame's pixels it covers, so a single pixel still lights its cell, dimmer; the
// shape and its two colours are the split of the four quadrants into two groups that fits them
// best.
namespace host {

// Quadrants as bits of a cell's ink: upper left, upper right, lower left, lower right.
enum quadrant : uint8_t { quadrant_ul = 1, quadrant_ur = 2, quadrant_ll = 4, quadrant_lr = 8 };
constexpr uint8_t all_quadrants = 15;

// The quadrants in `ink` show `ink_colour`, the others `paper_colour` (0xFFRRGGBB). A cell of one
// colour has ink 0 and that colour as its paper.
struct block_cell {
  uint8_t ink;
  uint32_t ink_colour, paper_colour;
  bool operator==(const block_cell&) const = default;
};

class block_mapper {
 public:
  // The picture `columns` x `rows` cells big, covering the whole 320 x 200 frame.
  void layout(int columns, int rows);

  // The cells of a frame (64,000 palette indices, the palette as 0xFFRRGGBB), row by row.
  void map(const uint8_t* pixels, const uint32_t* colours, std::vector<block_cell>& cells);

 private:
  struct span {
    int first, end;  // frame pixels [first, end), at least one
  };
  int columns_ = 0, rows_ = 0;
  std::vector<span> sub_columns_;  // 2 a cell column
  std::vector<span> sub_rows_;     // 2 a cell row
};

// Linear light (0-4095) of an sRGB component, and back, rounding so that no light is black.
uint16_t srgb_to_linear(uint8_t v);
uint8_t linear_to_srgb(uint16_t v);

}  // namespace host
