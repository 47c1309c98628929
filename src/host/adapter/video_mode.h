// SPDX-License-Identifier: MIT
#pragma once

// The video mode the BIOS set last (host/vga.h sets it), and who hears of its changes.
namespace host {

bool in_mode_13h();

// Called by the mode set as the program enters mode 13h (after the video window is cleared and
// the palette loaded) and as it leaves it (before anything changes). The machine listens: the
// picture appears and goes, the dump is taken. Power-on keeps the listener.
struct mode_listener {
  void (*entered_13h)() = nullptr;
  void (*left_13h)() = nullptr;
};
void vga_listen(const mode_listener& listener);

}  // namespace host
