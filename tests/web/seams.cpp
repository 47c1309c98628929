// SPDX-License-Identifier: MIT
// A still picture whose every pixel differs from its neighbours somewhere: stripes of colours
// across the top half, single pixels in a checkerboard below. Scaled to a size that is no whole
// multiple, every seam between two source pixels shows how it was blended. A key ends it.
#include "intro.h"

using namespace intro;

int main() {
  vga();
  for (int16_t y = 0; y < 200; ++y)
    for (int16_t x = 0; x < 320; ++x) {
      int colour = y < 100 ? (x / 3 * 7 + y / 2 * 13) % 256 : (x + y) % 2 ? 15 : 1;
      putpix(x, y, int16_t(colour));
    }
  host::getch();
  textmodus();
  return 0;
}
