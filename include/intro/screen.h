// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "host/vga.h"

// Mode, pixel, palette and retrace primitives: each one direct access to the adapter, with no
// checks and no clipping.
namespace intro {

constexpr int bytes_per_row = 320;

void vga();        // mode 13h, screen cleared to 0, default palette
void textmodus();  // 80 x 25 text mode

// The offset wraps at 16 bits, so every pair of coordinates lands inside the 64 KiB window:
// x = 320 is column 0 of the next row, rows 200-204 reach the hidden bytes.
inline void putpix(int16_t x, int16_t y, int16_t col) {
  host::video_window[uint16_t(bytes_per_row * y + x)] = uint8_t(col);
}

inline int16_t getpix(int16_t x, int16_t y) {
  return host::video_window[uint16_t(bytes_per_row * y + x)];
}

void pal(int16_t col, int16_t r, int16_t g, int16_t b);
int16_t getpalr(int16_t pal);
int16_t getpalg(int16_t pal);
int16_t getpalb(int16_t pal);

// Returns when a vertical retrace ends: the one in progress, or else the next.
void waitraytrace();

}  // namespace intro
