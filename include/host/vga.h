// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>

// The VGA adapter as a mode 13h program sees it: the video window at A000h and the BIOS mode call.
namespace host {

constexpr uint16_t mode_13h = 0x13;   // 320 x 200, 256 colours, one byte per pixel
constexpr uint16_t mode_text = 0x03;  // 80 x 25 colour text

constexpr int screen_width = 320;
constexpr int screen_height = 200;
constexpr size_t visible_bytes = 64000;
constexpr size_t video_window_size = 65536;

// Segment A000h. Offsets 64,000-65,535 exist and keep their bytes but are never shown.
extern uint8_t video_window[video_window_size];

// BIOS interrupt 10h, function 00h: set video mode (AL = mode). Two modes exist: mode_13h, which
// clears the video window to 0, loads the BIOS's default palette and shows the window at every
// retrace; and text mode (mode_text, or any other number, taken as text mode), in which the
// console shows and the window keeps its bytes unseen.
void int10_set_mode(uint16_t mode);

}  // namespace host
