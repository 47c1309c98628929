// SPDX-License-Identifier: MIT
#include "intro/effects.h"

#include "host/vga.h"
#include "intro/screen.h"

namespace intro {

namespace {

constexpr int16_t max_x = host::screen_width - 1;
constexpr int16_t max_y = host::screen_height - 1;
constexpr int16_t flow_end_row = host::screen_height;  // one row past the screen, into hidden bytes

}  // namespace

void fillscreen(int16_t col) {
  for (int16_t x = 0; x <= max_x; ++x)
    for (int16_t y = 0; y <= max_y; ++y) putpix(x, y, col);
}

void flowawaypic() {
  for (int16_t y = max_y - 1; y >= 0; --y) {
    for (int16_t x = max_x; x >= 0; --x) {
      int16_t col = getpix(x, y);
      for (int16_t below = y; below <= flow_end_row; ++below) putpix(x, below, col);
    }
  }
}

void swappic() {
  for (int16_t x = 0; x <= max_x / 2; ++x) {
    for (int16_t y = 0; y <= max_y; ++y) {
      int16_t col = getpix(x, y);
      putpix(x, y, getpix(max_x - x, max_y - y));
      putpix(max_x - x, max_y - y, col);
    }
  }
}

void box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t col) {
  // Counted in int so that an end of 32767 does not overflow the counter.
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) putpix(int16_t(x), int16_t(y), col);
}

}  // namespace intro
