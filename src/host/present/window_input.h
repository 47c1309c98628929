// SPDX-License-Identifier: MIT
#pragma once
#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>

#include "dos/bios_keys.h"

// What the window's keyboard and mouse mean to the emulated PC, as pure functions the window
// presenter calls for every event: SDL keys and typed text to BIOS keys, window points to mouse
// driver units and back.
namespace host {

enum class window_key_action {
  none,                // a key the PC has no code for, or one that arrives as text input
  type,                // the BIOS key goes into the keyboard buffer
  toggle_full_screen,  // Alt+Enter: the host's own key, never the program's
  save_screenshot,     // Ctrl+F12: the host's own key too
};

struct window_key {
  window_key_action action;
  bios_key key;  // for `type`
};

// A key going down (SDL's key code and modifiers). Keys without an ASCII code take Shift, Ctrl
// and Alt into their scan code as the BIOS does. Printable keys give `none`: they arrive as text
// input, in the user's keyboard layout.
window_key window_key_down(SDL_Keycode sym, uint16_t mod);

// Typed text (UTF-8, as SDL's text input gives it) as the code page 437 characters the keyboard
// receives, each typed with scan code 0. Characters the code page lacks are left out.
std::string typed_text_cp437(const char* utf8);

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
