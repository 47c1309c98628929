// SPDX-License-Identifier: MIT
// Draw with the mouse. The left button draws, the right button picks the next colour, "s" keeps
// the top-left 64 x 64 corner in sketch.prt, "l" pastes it at the mouse, Esc ends.
#include <cstdint>

#include "intro.h"

using namespace intro;

namespace {

constexpr int16_t left_button = 1, right_button = 2;  // maust()'s bits

// A 3 x 3 dot, so that a quick stroke still leaves a trail. putpix does not clip, so the dot does.
void dot(int16_t x, int16_t y, int16_t col) {
  for (int16_t dy = -1; dy <= 1; ++dy)
    for (int16_t dx = -1; dx <= 1; ++dx) {
      int16_t px = int16_t(x + dx), py = int16_t(y + dy);
      if (px >= 0 && px < 320 && py >= 0 && py < 200) putpix(px, py, col);
    }
}

}  // namespace

int main() {
  vga();                // 320 x 200, 256 colours; the screen starts black (colour 0)
  if (mausan() != 0) {  // resets the driver: 0 means there is one
    textmodus();
    host::console_write("no mouse driver\n");
    return 1;
  }
  mausein();  // the driver's cursor now follows the mouse

  int16_t col = 15;  // the default palette's first 16 colours are the bright EGA ones; 15 is white
  bool right_was_down = false;
  for (;;) {
    waitraytrace();  // one pass a refresh, 70 a second

    int16_t buttons = maust();  // each mausx, mausy and maust asks the driver afresh
    if (buttons & left_button) dot(mausx(), mausy(), col);

    bool right_down = buttons & right_button;
    if (right_down && !right_was_down) col = int16_t(col % 15 + 1);  // 1-15, one step a click
    right_was_down = right_down;

    if (!host::kbhit()) continue;
    int key = host::getch();
    if (key == 0) {
      host::getch();  // an extended key: its scan code comes next, and is not used here
    } else if (key == host::keys::esc) {
      break;
    } else if (key == 's') {
      savepart(63, 63, "sketch.prt");  // columns 0-63, rows 0-63
    } else if (key == 'l') {
      loadpart(63, 63, "sketch.prt", mausx(), mausy());  // no clipping: near an edge it wraps round
    }
  }

  textmodus();
  return 0;
}
