// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>

// Window points to mouse driver units and back, as pure functions, for every window there is.
namespace host {

// Where the picture lies in the window. Mouse events give window points; the renderer draws in
// output pixels, more of them than points on a high-DPI display.
struct window_geometry {
  int window_w, window_h;                          // points
  int output_w, output_h;                          // pixels
  int picture_x, picture_y, picture_w, picture_h;  // the letterboxed 4:3 picture, in pixels
};

struct mouse_units {
  uint16_t x, y;  // 0-639, 0-199
};

struct window_point {
  int x, y;
};

// The real pointer at a window point, in driver units over the picture; clamped to the picture's
// edges when the point lies on a black bar or outside. Nothing while a size is empty.
std::optional<mouse_units> mouse_units_at(const window_geometry& g, window_point p);

// The window point at the middle of a driver unit on the picture, where a position the program
// sets puts the real pointer. Nothing while a size is empty.
std::optional<window_point> window_point_of(const window_geometry& g, mouse_units u);

}  // namespace host
