// Single frames as PNG files: 320 x 200, eight bits a channel, through the colours as shown.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "capture/recorder.h"
#include "host/vga.h"

namespace host {

bool write_png(const std::string& path, const uint8_t* pixels, const uint32_t* colours,
               std::string& why) {
  std::vector<uint8_t> rgb(visible_bytes * 3);
  for (size_t i = 0; i < visible_bytes; ++i) {
    uint32_t c = colours[pixels[i]];
    rgb[3 * i] = uint8_t(c >> 16);
    rgb[3 * i + 1] = uint8_t(c >> 8);
    rgb[3 * i + 2] = uint8_t(c);
  }
  FILE* file = std::fopen(path.c_str(), "wbe");
  if (!file) {
    why = std::strerror(errno);
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = screen_width;
  image.height = screen_height;
  image.format = PNG_FORMAT_RGB;
  bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 3 * screen_width, nullptr);
  if (!written) why = image.message;
  png_image_free(&image);
  if (std::fclose(file) != 0 && written) {  // the last buffer's write fails only here
    why = std::strerror(errno);
    written = false;
  }
  return written;
}

}  // namespace host
