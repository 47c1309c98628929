// SPDX-License-Identifier: MIT
#include "present/window/window_mouse.h"

#include <algorithm>

#include "host/mouse.h"

namespace host {
namespace {

// Maps a point through three spaces and back: window points, output pixels, then an offset into
// the picture scaled to driver units.
constexpr int mouse_columns = mouse_x_max + 1, mouse_rows = mouse_y_max + 1;

bool usable(const window_geometry& g) {
  return g.window_w > 0 && g.window_h > 0 && g.output_w > 0 && g.output_h > 0 && g.picture_w > 0 &&
         g.picture_h > 0;
}

}  // namespace

std::optional<mouse_units> mouse_units_at(const window_geometry& g, window_point p) {
  if (!usable(g)) return std::nullopt;
  int ox = p.x * g.output_w / g.window_w - g.picture_x;
  int oy = p.y * g.output_h / g.window_h - g.picture_y;
  // Clamped below here and above before narrowing to uint16_t, so neither side wraps.
  int x = ox < 0 ? 0 : ox * mouse_columns / g.picture_w;
  int y = oy < 0 ? 0 : oy * mouse_rows / g.picture_h;
  return mouse_units{uint16_t(std::min<int>(x, mouse_x_max)),
                     uint16_t(std::min<int>(y, mouse_y_max))};
}

std::optional<window_point> window_point_of(const window_geometry& g, mouse_units u) {
  if (!usable(g)) return std::nullopt;
  // The odd numerator aims at the unit's middle: in a picture 1280 wide, unit 3 gives 7 * 1280 /
  // 1280 = pixel 7.
  int ox = g.picture_x + (2 * u.x + 1) * g.picture_w / (2 * mouse_columns);
  int oy = g.picture_y + (2 * u.y + 1) * g.picture_h / (2 * mouse_rows);
  return window_point{ox * g.window_w / g.output_w, oy * g.window_h / g.output_h};
}

}  // namespace host
