// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

// Single frames as PNG files: 320 x 200, eight bits a channel, through the colours as shown; and
// pictures of any size, as a window shows them.
namespace host {

class output_file;

// Writes 320 x 200 pixels through the palette (0xFFRRGGBB) as a PNG; false, with `why`, on failure,
// and then nothing is left under the name (output_file.h).
bool write_png(const std::string& path, const uint8_t* pixels, const uint32_t* colours,
               std::string& why);

// The same into an output opened before (at the start, so that a bad path stops the program
// then), committed or discarded here.
bool write_png(output_file& out, const uint8_t* pixels, const uint32_t* colours, std::string& why);

// A picture of `width` x `height` pixels of 0xFFRRGGBB, row after row, as a PNG.
bool write_png_picture(const std::string& path, const uint32_t* picture, int width, int height,
                       std::string& why);

}  // namespace host
