// SPDX-License-Identifier: MIT
#pragma once
#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>

#include "dos/bios_keys.h"

// What the SDL window's keys mean to the emulated PC, as pure functions the window presenter
// calls for every event: SDL keys and typed text to BIOS keys (the window's mouse:
// present/window/window_mouse.h).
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

}  // namespace host
