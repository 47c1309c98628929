// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>

#include "dos/bios_keys.h"

// Windows' keys as the BIOS codes a program reads, for the console's key events and the window's
// key messages alike. Only numbers of Windows' go in, so that the table builds and is tested
// everywhere; the Windows build checks the codes against windows.h.
namespace host {

// Windows' virtual-key codes (VK_...) of the keys the table knows; a letter's code is its capital.
namespace virtual_key {
constexpr unsigned back = 0x08, tab = 0x09, enter = 0x0D, shift = 0x10, escape = 0x1B;
constexpr unsigned page_up = 0x21, page_down = 0x22, end = 0x23, home = 0x24;
constexpr unsigned left = 0x25, up = 0x26, right = 0x27, down = 0x28;
constexpr unsigned insert = 0x2D, delete_key = 0x2E;
constexpr unsigned f1 = 0x70;  // f1 + n - 1 is Fn, up to F12
}  // namespace virtual_key

// A key going down: Windows' virtual-key code, the modifiers held (key_modifier bits) and the
// character it types (a UTF-16 unit, 0 for none; a window learns it from WM_CHAR, so it passes 0
// and types the character when that comes). Keys without an ASCII code take the modifiers into
// their scan code as the BIOS does. Nothing for a key the PC has no code for.
std::optional<bios_key> windows_key_down(unsigned virtual_key, uint8_t modifiers, char16_t typed);

// A typed character (a UTF-16 unit) as the code page 437 character the keyboard receives, scan
// code 0; nothing if the code page lacks it (a surrogate, half a character, is never in it).
std::optional<bios_key> windows_typed(char16_t typed);

}  // namespace host
