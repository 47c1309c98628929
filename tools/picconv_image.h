// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/vga.h"

// What picconv reads and chooses through the platform's image libraries: libpng and
// libimagequant on Linux (picconv_libpng.cpp), Windows' imaging component on Windows
// (picconv_wic.cpp).
namespace picconv {

constexpr int width = host::screen_width;
constexpr int height = host::screen_height;
constexpr size_t pixel_count = size_t(width) * height;
constexpr int palette_entries = 256;

// A failure, with the file it concerns named in the message.
struct failure {
  std::string what;
};

using rgb_pixels = std::vector<uint8_t>;  // three bytes a pixel, row by row

struct picture {
  std::array<uint8_t, palette_entries * 3> palette{};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(pixel_count);
};

// The 320 x 200 PNG at `path` as red, green and blue, transparent parts laid on black.
rgb_pixels read_png(const std::string& path);

// 256 colours chosen for the six-bit DAC, and the image dithered onto them.
picture quantise(const rgb_pixels& rgb, const std::string& path);

}  // namespace picconv
