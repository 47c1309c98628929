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

// An image of any size, three bytes a pixel, row by row.
struct image {
  int width = 0, height = 0;
  rgb_pixels rgb;
};

// The largest image read, across and down: a bigger one is refused before its pixels are read.
constexpr int largest_side = 16384;
constexpr size_t largest_pixels = size_t(8192) * 8192;

// Throws unless the file at `path` is long enough to hold a `width` x `height` image's data at
// DEFLATE's best ratio: a short file that claims a huge size is refused before its pixels are
// allocated. A file whose length cannot be told (a pipe) is left to the reader.
void check_data_holds(const std::string& path, size_t width, size_t height);

// The PNG at `path` as red, green and blue, transparent parts laid on black.
image read_png(const std::string& path);

// The image scaled into 320 x 200 as the screen shows it (4:3, each pixel 1.2 times as tall as
// wide), its own shape kept, the rest black bars.
rgb_pixels fit_picture(const image& in);

// 256 colours chosen for the six-bit DAC, and the image dithered onto them.
picture quantise(const rgb_pixels& rgb, const std::string& path);

}  // namespace picconv
