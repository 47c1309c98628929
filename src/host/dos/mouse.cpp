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
#include "dos/input_record.h"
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

// While the input is recorded, the real mouse as it is since it last changed, waiting for the next
// retrace start; a mode 13h pixel is two columns, so the column is kept even (as a script's).
bool held = false;
uint16_t held_x = 0, held_y = 0, held_buttons = 0;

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
  held = false;
}

namespace {

// The mouse as it is from the start of retrace `frame` on, noted in the recording.
void arrive(int64_t frame, uint16_t to_x, uint16_t to_y, uint16_t to_buttons) {
  x = to_x;
  y = to_y;
  buttons = to_buttons;
  input_record_mouse(frame, x, y, buttons);
}

}  // namespace

void mouse_deliver_script(int64_t frame) {
  while (next_script < script.size() && script[next_script].frame <= frame) {
    const scripted_mouse& m = script[next_script++];
    arrive(frame, std::min<uint16_t>(uint16_t(2 * m.x), mouse_x_max),
           std::min<uint16_t>(m.y, mouse_y_max), m.buttons);
  }
  if (held) arrive(frame, held_x, held_y, held_buttons);
  held = false;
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
  to_x = std::min(to_x, mouse_x_max);
  to_y = std::min(to_y, mouse_y_max);
  if (!input_recording()) {
    x = to_x, y = to_y;
    return;
  }
  if (!held) held_buttons = buttons;
  held_x = uint16_t(to_x & ~1u);
  held_y = to_y;
  held = true;
}

void mouse_device_buttons(uint16_t bits) {
  if (scripted) return;
  if (!input_recording()) {
    buttons = bits;
    return;
  }
  if (!held) held_x = x, held_y = y;
  held_buttons = bits;
  held = true;
}

bool mouse_cursor_shown() { return cursor_level == 0; }
bool mouse_driver_used() { return driver_reset; }
uint16_t mouse_x() { return x; }
uint16_t mouse_y() { return y; }

}  // namespace host
