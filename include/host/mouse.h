// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The mouse driver behind interrupt 33h, functions 0-4. Positions are in driver units: in mode
// 13h two units a screen column, 0-639 across and 0-199 down. In the window the driver follows
// the real mouse; headless it has no pointer device and stays where function 4 put it.
namespace host {

struct mouse_regs {
  uint16_t ax, bx, cx, dx;
};

// Function numbers, in AX.
constexpr uint16_t int33_reset = 0x0000;  // out: AX = FFFFh if present, BX = buttons
constexpr uint16_t int33_show_cursor = 0x0001;
constexpr uint16_t int33_hide_cursor = 0x0002;
constexpr uint16_t int33_get_state = 0x0003;     // out: CX column, DX row, BX buttons
constexpr uint16_t int33_set_position = 0x0004;  // in: CX column, DX row

constexpr uint16_t mouse_driver_present = 0xFFFF;
constexpr uint16_t mouse_button_count = 3;

// Button bits in BX.
constexpr uint16_t mouse_button_left = 0x01;
constexpr uint16_t mouse_button_right = 0x02;
constexpr uint16_t mouse_button_middle = 0x04;

constexpr uint16_t mouse_x_max = 639;
constexpr uint16_t mouse_y_max = 199;

// INT 33h with AX = function. Other functions are ignored and leave the registers as they are.
void int33(mouse_regs& r);

}  // namespace host
