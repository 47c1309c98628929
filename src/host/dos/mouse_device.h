// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "host/mouse.h"

// The pointer device behind the mouse driver, and what the presenters need of the driver.
namespace host {

// Called by the window presenter as the real mouse moves (already mapped to driver units and
// clamped) and as its buttons go down and up.
void mouse_device_moved(uint16_t x, uint16_t y);
void mouse_device_buttons(uint16_t bits);

// The INTRO_MOUSE script: its places and buttons due by the start of retrace `frame` become the
// mouse's (a screen pixel x is driver column 2x). While there is a script, the real pointer
// moves nothing.
void mouse_deliver_script(int64_t frame);

// For the presenter, which draws the driver's cursor over the frame while it is shown.
bool mouse_cursor_shown();
// Whether the program has reset the driver, as a program that uses the mouse does first: then a
// page's touches are the mouse, else a tap is a key.
bool mouse_driver_used();
uint16_t mouse_x();
uint16_t mouse_y();

}  // namespace host
