// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "picture/sharp_scale.h"
#include "present/cursor_arrow.h"

// The mouse driver's cursor as the window shows it: drawn over the presented frame, in screen
// pixels, never into the video window.
namespace host {

// Draws the arrow into a 320 x 200 frame of 0xFFRRGGBB with its tip at the driver position (x in
// driver units, two a column; y a row), clipped at the frame's right and bottom edges.
void draw_cursor(uint32_t* frame, uint16_t x, uint16_t y);

// The frame's pixels that draw_cursor can change, for the same position.
pixel_area cursor_area(uint16_t x, uint16_t y);

// The frame as it is presented: the pixels through the palette, then the driver's cursor while it
// is shown. Reads the driver's state; writes 320 x 200 pixels to `out`.
void compose_frame(const uint8_t* pixels, const uint32_t* colours, uint32_t* out);

}  // namespace host
