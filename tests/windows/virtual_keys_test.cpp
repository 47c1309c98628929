// SPDX-License-Identifier: MIT
// The key table's virtual-key codes are Windows' own.
#include <windows.h>

#include "dos/windows_keys.h"

namespace virtual_key = host::virtual_key;

// These checks are all made at compile time, so a code that differs from the Windows header's
// stops the build and nothing is left to run.
static_assert(virtual_key::back == VK_BACK && virtual_key::tab == VK_TAB);
static_assert(virtual_key::enter == VK_RETURN && virtual_key::shift == VK_SHIFT);
static_assert(virtual_key::escape == VK_ESCAPE);
static_assert(virtual_key::page_up == VK_PRIOR && virtual_key::page_down == VK_NEXT);
static_assert(virtual_key::end == VK_END && virtual_key::home == VK_HOME);
static_assert(virtual_key::left == VK_LEFT && virtual_key::up == VK_UP);
static_assert(virtual_key::right == VK_RIGHT && virtual_key::down == VK_DOWN);
static_assert(virtual_key::insert == VK_INSERT && virtual_key::delete_key == VK_DELETE);
// The function keys' codes are consecutive, so matching F1 and F12, eleven further on, settles the
// ten between.
static_assert(virtual_key::f1 == VK_F1 && virtual_key::f1 + 11 == VK_F12);
