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
inline void putpix(int16_t xx, int16_t yy, int16_t col) {
  host::video_window[uint16_t(bytes_per_row * yy + xx)] = uint8_t(col);
}

inline int16_t getpix(int16_t xx, int16_t yy) {
  return host::video_window[uint16_t(bytes_per_row * yy + xx)];
}

void pal(int16_t col, int16_t r, int16_t g, int16_t b);
int16_t getpalr(int16_t col);
int16_t getpalg(int16_t col);
int16_t getpalb(int16_t col);

// Returns when a vertical retrace ends: the one in progress, or else the next.
void waitraytrace();

}  // namespace intro
