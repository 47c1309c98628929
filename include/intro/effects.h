// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// Whole-screen effects in mode 13h, drawn pixel by pixel through putpix and getpix, column by
// column. None waits for the retrace.
namespace intro {

// Every visible pixel to `col`; the hidden bytes past 64,000 keep theirs.
void fillscreen(int16_t col);

// Lets the picture run down the screen: rows 198 up to 0, right to left, each pixel is copied
// into every row below it down to row 200. The last row done, every column holds its row-0
// colour, and so does row 200, the first hidden row of the window.
void flowawaypic();

// Turns the picture through half a circle: (x, y) changes places with (319 - x, 199 - y).
void swappic();

// Fills x1-x2 by y1-y2, both ends included; nothing when an end lies before its start. No
// clipping: x past 319 runs into the next row, as putpix's offset does.
void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t col);

}  // namespace intro
