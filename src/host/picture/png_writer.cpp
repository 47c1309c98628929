// SPDX-License-Identifier: MIT
#include "picture/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/vga.h"
#include "picture/output_file.h"

namespace host {

bool write_png(output_file& out, const uint8_t* pixels, const uint32_t* colours, std::string& why) {
  std::vector<uint8_t> rgb(visible_bytes * 3);
  for (size_t i = 0; i < visible_bytes; ++i) {
    uint32_t c = colours[pixels[i]];
    rgb[3 * i] = uint8_t(c >> 16);
    rgb[3 * i + 1] = uint8_t(c >> 8);
    rgb[3 * i + 2] = uint8_t(c);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = screen_width;
  image.height = screen_height;
  image.format = PNG_FORMAT_RGB;
  bool written =
      png_image_write_to_stdio(&image, out.stream(), 0, rgb.data(), 3 * screen_width, nullptr);
  if (!written) {
    why = image.message;
    out.note_write_error(errno ? errno : EIO);
  }
  png_image_free(&image);
  std::string committed_why;
  if (!out.commit(committed_why)) {  // the last buffer's write fails only here
    if (written) why = committed_why;
    return false;
  }
  return written;
}

bool write_png(const std::string& path, const uint8_t* pixels, const uint32_t* colours,
               std::string& why) {
  output_file out;
  return out.open(path, why) && write_png(out, pixels, colours, why);
}

}  // namespace host
