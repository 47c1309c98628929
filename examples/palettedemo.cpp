// SPDX-License-Identifier: MIT
// All 256 colours in boxes, cycled through the palette: the red, then the green, then the blue of
// every entry runs through its 64 levels, then the picture fades out and back in. A key ends it.
#include <cstdint>

#include "intro.h"

using namespace intro;

namespace {

constexpr int16_t entries = 256;
constexpr int16_t top_level = 63;

// The palette effects do not wait for the retrace. The rotations put the palette back as it was
// when they end, so what shows is whatever stage each refresh catches while one runs; this many
// steps keep a rotation going for a few refreshes on a machine of today, and the colours flicker
// rather than flow.
constexpr int16_t rotation_steps = 64 * 8 - 1;

int16_t red[entries], green[entries], blue[entries];  // the palette the picture is drawn in
int16_t r[entries], g[entries], b[entries];

// The fades are paced by the caller: one refresh a level, each the palette dimmed to that level.
void dim_to(int16_t level) {
  for (int16_t i = 0; i < entries; ++i) {
    r[i] = int16_t(red[i] * level / top_level);
    g[i] = int16_t(green[i] * level / top_level);
    b[i] = int16_t(blue[i] * level / top_level);
  }
  waitraytrace();
  fadetopal(r, g, b);
}

// A 16 x 16 grid of boxes, one a colour, on a dark grey ground (colour 8 of the default palette).
void draw_boxes() {
  fillscreen(8);
  for (int16_t row = 0; row < 16; ++row)
    for (int16_t col = 0; col < 16; ++col) {
      int16_t x = int16_t(16 + col * 18), y = int16_t(20 + row * 10);
      box(x, y, int16_t(x + 15), int16_t(y + 7), int16_t(row * 16 + col));
    }
}

}  // namespace

int main() {
  vga();  // also loads the default palette: 16 EGA colours, 16 greys, then the colour wheels
  draw_boxes();
  savepal(red, green, blue);

  while (!host::kbhit()) {
    palrotater(rotation_steps);
    palrotateg(rotation_steps);
    palrotateb(rotation_steps);
    for (int16_t level = top_level; level >= 0; --level) dim_to(level);
    for (int16_t level = 0; level <= top_level; ++level) dim_to(level);
  }
  host::getch();  // the key that ended it, taken so that it does not reach the DOS prompt
  textmodus();
  return 0;
}
