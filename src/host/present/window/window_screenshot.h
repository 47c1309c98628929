// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "board/settings.h"

// Ctrl+F12 in a window (SDL's and Windows' alike).
namespace host {

// Saves the frame (320 x 200 of 0xFFRRGGBB) as the window shows it, `width` x `height` in `look`,
// as NAME-YYYYMMDD-HHMMSS-mmm.png (local time) in the current folder (the milliseconds keep two
// presses in a second apart), and says on stderr where, or why not.
void save_window_screenshot(const std::string& name, const uint32_t* frame, int width, int height,
                            picture_look look);

// NAME as a file name may hold it: letters, digits, ". _ + -" and characters past ASCII kept,
// every other byte (a blank, a slash, a control character) made "_", and no "-" or "." first,
// so that the file is no option to a command, hidden, or anywhere but the current folder.
std::string screenshot_file_stem(const std::string& name);

}  // namespace host
