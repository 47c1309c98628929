// SPDX-License-Identifier: MIT
#include "present/cursor.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "dos/mouse_device.h"
#include "host/vga.h"

namespace host {
namespace {

constexpr int driver_units_per_column = (mouse_x_max + 1) / screen_width;

// The arrow's rows differ in length, so the widest one, 11 characters, sets the width of the area.
constexpr int arrow_width() {
  int widest = 0;
  for (const char* row : cursor_arrow)
    widest = std::max(widest, int(std::char_traits<char>::length(row)));
  return widest;
}

}  // namespace

// Clipped at the right and bottom only, since the tip is never left of or above the frame: x 630
// is column 315, which leaves 5 of the 11 columns.
pixel_area cursor_area(uint16_t x, uint16_t y) {
  int left = x / driver_units_per_column, top = y;
  return {left, top, std::min(arrow_width(), screen_width - left),
          std::min(int(std::size(cursor_arrow)), screen_height - top)};
}

void draw_cursor(uint32_t* frame, uint16_t x, uint16_t y) {
  pixel_area a = cursor_area(x, y);
  for (int row = 0; row < a.h; ++row) {
    uint32_t* line = frame + (a.y + row) * screen_width + a.x;
    // A row shorter than the area ends at its terminator, which must stop the loop before anything
    // past it is read.
    for (int col = 0; col < a.w && cursor_arrow[row][col]; ++col) {
      char c = cursor_arrow[row][col];
      // A space leaves the frame's pixel as it was.
      if (c != ' ') line[col] = c == 'X' ? cursor_edge : cursor_fill;
    }
  }
}

void compose_frame(const uint8_t* pixels, const uint32_t* colours, uint32_t* out) {
  for (size_t i = 0; i < visible_bytes; ++i) out[i] = colours[pixels[i]];
  if (mouse_cursor_shown()) draw_cursor(out, mouse_x(), mouse_y());
}

}  // namespace host
