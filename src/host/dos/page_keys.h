// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>

#include "dos/bios_keys.h"

// What a page's keys mean to the emulated PC, as a pure function the page's key handler
// (terminal_web.cpp) calls for every key going down: the browser's KeyboardEvent.key and its
// modifiers to BIOS keys, as the window's keys (dos/sdl_keys) and the terminal's become.
namespace host {

enum class page_key_action {
  none,  // a key the program never sees: the browser keeps it
  type,  // the BIOS key goes into the keyboard buffer
};

struct page_key {
  page_key_action action;
  bios_key key;  // for `type`
};

// `key` as KeyboardEvent.key names it ("F1", "ArrowUp", "a", "é"). Keys without an ASCII code take
// Shift, Ctrl and Alt into their scan code as the BIOS does; Ctrl with a letter is its control
// code, Alt with a letter its Alt scan code; a character is its code page 437 code. The browser
// keeps what a web user reaches for: F5, F11 and F12 (with any modifiers), Ctrl+R, Ctrl+L,
// Ctrl+T, Ctrl+W, Ctrl+Tab, Ctrl with plus, minus or 0, Shift+Tab (to the full-screen button);
// and Alt+Enter, the page's own full-screen key (canvas_web.js), whether the program runs or not.
page_key page_key_down(std::string_view key, bool shift, bool ctrl, bool alt);

}  // namespace host
