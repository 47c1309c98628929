// SPDX-License-Identifier: MIT
// A plasma in mode 13h, written against the installed toolkit: a palette of 256 smooth colours,
// a field of summed waves drawn once, then the palette turned one entry a refresh so the waves
// flow. A key ends it, or a number of refreshes given as the first argument (for tests).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "intro.h"

using namespace intro;

namespace {

constexpr int16_t entries = 256;
int16_t red[entries], green[entries], blue[entries];

void make_palette() {
  for (int16_t i = 0; i < entries; ++i) {
    double a = i * 2 * M_PI / entries;
    red[i] = int16_t(31.5 + 31.5 * std::sin(a));
    green[i] = int16_t(31.5 + 31.5 * std::sin(a + 2 * M_PI / 3));
    blue[i] = int16_t(31.5 + 31.5 * std::sin(a + 4 * M_PI / 3));
  }
}

void draw_field() {
  for (int16_t y = 0; y < 200; ++y)
    for (int16_t x = 0; x < 320; ++x) {
      double v = std::sin(x / 16.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0) +
                 std::sin(std::sqrt(double((x - 160) * (x - 160) + (y - 100) * (y - 100))) / 9.0);
      putpix(x, y, int16_t(int(128 + 31.9 * v) & 0xFF));
    }
}

// Entry i takes the colour of entry i + 1, so every colour moves down the waves by one.
void turn_palette() {
  int16_t r0 = red[0], g0 = green[0], b0 = blue[0];
  for (int16_t i = 0; i < entries - 1; ++i) {
    red[i] = red[i + 1];
    green[i] = green[i + 1];
    blue[i] = blue[i + 1];
  }
  red[entries - 1] = r0;
  green[entries - 1] = g0;
  blue[entries - 1] = b0;
  setsavepal(red, green, blue);
}

}  // namespace

int main(int argc, char** argv) {
  long refreshes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : -1;
  vga();
  loadabc();  // the toolkit's font, for the title
  make_palette();
  setsavepal(red, green, blue);
  draw_field();
  puttxt(120, 96, "plasma<", 255);
  for (long n = 0; refreshes < 0 || n < refreshes; ++n) {
    if (host::kbhit()) {
      host::getch();
      break;
    }
    waitraytrace();
    turn_palette();
  }
  textmodus();
  host::console_write("plasma: the end\n");
  return 0;
}
