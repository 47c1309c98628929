// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// The terminal on stdout as the operating system tells of it. One source a platform:
// terminal_out_posix.cpp, terminal_out_windows.cpp.
namespace host {

// The terminal's size in cells; false if stdout is no terminal.
bool stdout_terminal_size(int& columns, int& rows);

// The terminal's text area in pixels, where the system knows it (a Linux terminal may fill the
// window size's pixel fields); false if not.
bool stdout_terminal_pixels(int& width, int& height);

// Whether the show can be drawn on stdout: everywhere on Linux; on Windows where stdout is no
// console, or a console that takes the terminal's escape sequences. If not, `why`.
bool terminal_display_offered(std::string& why);

}  // namespace host
