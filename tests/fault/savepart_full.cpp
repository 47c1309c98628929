// SPDX-License-Identifier: MIT
// Saves the whole screen as a part to the file named by its argument (the fault test gives it
// /dev/full, where every write fails) and ends normally: savepart reports no write error.
#include <cstdint>

#include "intro.h"

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  intro::vga();
  for (int16_t x = 0; x < 320; ++x)
    for (int16_t y = 0; y < 200; ++y) intro::putpix(x, y, int16_t(x ^ y));
  intro::savepart(319, 199, argv[1]);
  intro::textmodus();
  return 0;
}
