// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

// The frame as character cells of block glyphs: each cell stands for a rectangle of the frame cut
// into four quadrants, and shows two colours in one of the 16 quadrant shapes (space, the half
// blocks, the quadrant blocks, the full block). Every quadrant's colour is the average, in linear
// light, of the frame's pixels it covers, so a single pixel still lights its cell, dimmer; the
// shape and its two colours are the split of the four quadrants into two groups that fits them
// best. For a terminal of few colours the cells keep to the colours they are given: each quadrant
// takes the one of its pixels' colours nearest to its average (black only where all its pixels
// are: a single star still lights it), and a cell's two colours are two of its quadrants'.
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

// The glyphs a cell may take: the 16 quadrant shapes, or only space, the upper and lower half
// blocks and the full block (a font without the quadrants, as the Linux console's are).
enum class block_shapes { quadrants, halves };

class block_mapper {
 public:
  // The picture `columns` x `rows` cells big, covering the whole 320 x 200 frame.
  void layout(int columns, int rows, block_shapes shapes = block_shapes::quadrants);

  // The cells of a frame (64,000 palette indices, the palette as 0xFFRRGGBB), row by row. With
  // `mixed` off every colour of a cell is one of the palette's.
  void map(const uint8_t* pixels, const uint32_t* colours, std::vector<block_cell>& cells,
           bool mixed = true);

 private:
  struct span {
    int first, end;  // frame pixels [first, end), at least one
  };
  int columns_ = 0, rows_ = 0;
  block_shapes shapes_ = block_shapes::quadrants;
  std::vector<span> sub_columns_;  // 2 a cell column
  std::vector<span> sub_rows_;     // 2 a cell row
};

// Linear light (0-4095) of an sRGB component, and back, rounding so that no light is black.
uint16_t srgb_to_linear(uint8_t v);
uint8_t linear_to_srgb(uint16_t v);

}  // namespace host
