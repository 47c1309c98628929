// SPDX-License-Identifier: MIT
#include "present/cursor.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "dos/mouse_device.h"
#include "host/vga.h"

namespace host {
namespace {

constexpr int driver_units_per_column = (mouse_x_max + 1) / screen_width;

}  // namespace

void draw_cursor(uint32_t* frame, uint16_t x, uint16_t y) {
  int left = x / driver_units_per_column, top = y;
  int rows = std::min<int>(int(std::size(cursor_arrow)), screen_height - top);
  for (int row = 0; row < rows; ++row) {
    uint32_t* line = frame + (top + row) * screen_width;
    for (int col = 0; cursor_arrow[row][col] && left + col < screen_width; ++col) {
      char c = cursor_arrow[row][col];
      if (c != ' ') line[left + col] = c == 'X' ? cursor_edge : cursor_fill;
    }
  }
}

pixel_area cursor_area(uint16_t x, uint16_t y) {
  int left = x / driver_units_per_column, top = y, widest = 0;
  for (const char* row : cursor_arrow) widest = std::max(widest, int(std::strlen(row)));
  return {left, top, std::min(widest, screen_width - left),
          std::min(int(std::size(cursor_arrow)), screen_height - top)};
}

void compose_frame(const uint8_t* pixels, const uint32_t* colours, uint32_t* out) {
  for (size_t i = 0; i < visible_bytes; ++i) out[i] = colours[pixels[i]];
  if (mouse_cursor_shown()) draw_cursor(out, mouse_x(), mouse_y());
}

}  // namespace host
