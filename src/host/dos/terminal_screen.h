// SPDX-License-Identifier: MIT
#pragma once

// The show's screen on a terminal that takes escape sequences, on Linux and on Windows alike.
namespace host {

// The alternate screen, cleared, with the cursor hidden; and back: colours, cursor, normal screen,
// the mouse reports off (Windows never turns them on).
constexpr char screen_enter[] = "\033[?1049h\033[?25l\033[0m\033[2J";
constexpr char screen_leave[] = "\033[0m\033[?25h\033[?1049l\033[?1003l\033[?1006l";

}  // namespace host
