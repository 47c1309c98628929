// SPDX-License-Identifier: MIT
#pragma once

// The 4:3 shape a VGA monitor gave mode 13h's 320 x 200 (each pixel 1.2 times as tall as wide):
// the one fit of it into an area, for the window and the terminal
// alike.
namespace host {

// The 4:3 picture at scale 1, the window's smallest: 320 pixels wide, as mode 13h, and 240 tall.
constexpr int picture_width = 320, picture_height = picture_width * 3 / 4;

struct box {
  int x, y, w, h;
};

// The largest 4:3 box in an area `w` x `h` (units of equal width and height), centred in it: the
// letterbox bars are split evenly, the odd unit going to the right or below.
constexpr box fit_4_3(int w, int h) {
  int fw = w < h * 4 / 3 ? w : h * 4 / 3;
  int fh = h < fw * 3 / 4 ? h : fw * 3 / 4;
  return {(w - fw) / 2, (h - fh) / 2, fw, fh};
}

}  // namespace host
