// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>

#include "dos/bios_keys.h"

// Windows' keys as the BIOS codes a program reads, for the console's key events and the window's
// key messages alike. Windows sources only.
namespace host {

// A key going down: Windows' virtual-key code, the modifiers held (key_modifier bits) and the
// character it types (UTF-16, 0 for none; a window learns it from WM_CHAR, so it passes 0 and
// types the character when that comes). Keys without an ASCII code take the modifiers into their
// scan code as the BIOS does. Nothing for a key the PC has no code for.
std::optional<bios_key> windows_key_down(unsigned virtual_key, uint8_t modifiers, wchar_t typed);

// A typed character (UTF-16) as the code page 437 character the keyboard receives, scan code 0;
// nothing if the code page lacks it.
std::optional<bios_key> windows_typed(wchar_t typed);

}  // namespace host
