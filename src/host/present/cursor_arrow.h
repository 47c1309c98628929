// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The mouse driver's cursor in screen pixels, hot spot at the tip: white inside a black edge, so
// that it shows on every colour. Each presenter draws it over the frame, never into the pixels.
namespace host {

constexpr const char* cursor_arrow[] = {
    "X",        "XX",       "X.X",       "X..X",       "X...X",       "X....X",
    "X.....X",  "X......X", "X.......X", "X........X", "X.....XXXXX", "X..X..X",
    "X.X X..X", "XX  X..X", "X    X..X", "     X..X",  "      XX",
};
constexpr uint32_t cursor_edge = 0xFF000000, cursor_fill = 0xFFFFFFFF;

}  // namespace host
