// SPDX-License-Identifier: MIT
// INT 33h, the mouse driver, as far as a mode 13h program uses it:
// AX=0 (reset)     AX = FFFFh, BX = 3 buttons; cursor centred and hidden
// AX=1 (show)      the cursor level goes up by one, to at most 0; the cursor shows at level 0
// AX=2 (hide)      the cursor level goes down by one; every hide needs a show to undo it
// AX=3 (state)     CX = column 0-639, DX = row 0-199, BX = buttons (bit 0 left, 1 right, 2 middle)
// AX=4 (position)  CX = column, DX = row, each taken as signed and clamped to the range
#include "host/mouse.h"

#include <algorithm>
#include <vector>

#include "board/call_hook.h"
#include "board/resets.h"
#include "dos/machine_links.h"
#include "dos/mouse_device.h"

namespace host {
namespace {

constexpr int cursor_level_hidden = -1;  // after a reset; 0 is shown

uint16_t x = 0, y = 0;
uint16_t buttons = 0;
int cursor_level = cursor_level_hidden;
bool driver_reset = false;  // the program has reset the driver (INT 33h function 0): it uses it

bool scripted = false;
std::vector<scripted_mouse> script;
size_t next_script = 0;

void centre() {
  x = (mouse_x_max + 1) / 2;
  y = (mouse_y_max + 1) / 2;
}

uint16_t clamp_signed(uint16_t value, uint16_t max) {
  return uint16_t(std::clamp<int>(int16_t(value), 0, max));
}

}  // namespace

void mouse_reset(const power_up& p) {
  centre();
  buttons = 0;
  cursor_level = cursor_level_hidden;
  driver_reset = false;
  scripted = p.config.mouse_scripted;
  script = p.config.mouse;
  next_script = 0;
}

void mouse_deliver_script(int64_t frame) {
  while (next_script < script.size() && script[next_script].frame <= frame) {
    const scripted_mouse& m = script[next_script++];
    x = std::min<uint16_t>(uint16_t(2 * m.x), mouse_x_max);
    y = std::min<uint16_t>(m.y, mouse_y_max);
    buttons = m.buttons;
  }
}

void int33(mouse_regs& r) {
  host_call();
  switch (r.ax) {
    case int33_reset:
      driver_reset = true;
      centre();
      cursor_level = cursor_level_hidden;
      r.ax = mouse_driver_present;
      r.bx = mouse_button_count;
      break;
    case int33_show_cursor:
      if (cursor_level < 0) ++cursor_level;
      break;
    case int33_hide_cursor:
      --cursor_level;
      break;
    case int33_get_state:
      r.cx = x;
      r.dx = y;
      r.bx = buttons;
      break;
    case int33_set_position:
      x = clamp_signed(r.cx, mouse_x_max);
      y = clamp_signed(r.dx, mouse_y_max);
      if (dos_linked().pointer_set) dos_linked().pointer_set(x, y);
      break;
    default:
      break;
  }
}

void mouse_device_moved(uint16_t to_x, uint16_t to_y) {
  if (scripted) return;
  x = std::min(to_x, mouse_x_max);
  y = std::min(to_y, mouse_y_max);
}

void mouse_device_buttons(uint16_t bits) {
  if (!scripted) buttons = bits;
}

bool mouse_cursor_shown() { return cursor_level == 0; }
bool mouse_driver_used() { return driver_reset; }
uint16_t mouse_x() { return x; }
uint16_t mouse_y() { return y; }

}  // namespace host
