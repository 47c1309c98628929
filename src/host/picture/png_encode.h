// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The PNG encoder: libpng on Linux (png_encode_posix.cpp), stb's writer on Windows
// (png_encode_windows.cpp), where the cross compiler has no libpng.
namespace host {

// Writes `width` x `height` pixels of red, green and blue bytes, row after row, as a PNG to `to`;
// false, with `why`, on failure.
bool encode_png(FILE* to, const uint8_t* rgb, int width, int height, std::string& why);

}  // namespace host
