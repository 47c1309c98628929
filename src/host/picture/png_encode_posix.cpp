// SPDX-License-Identifier: MIT
#include <png.h>

#include <cerrno>
#include <cstring>

#include "picture/png_encode.h"

namespace host {

bool encode_png(FILE* to, const uint8_t* rgb, int width, int height, std::string& why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  errno = 0;
  bool written = png_image_write_to_stdio(&image, to, 0, rgb, 3 * width, nullptr);
  // A write that failed is said in the system's words ("No space left on device"), not libpng's
  // ("Write Error").
  int write_errno = errno;
  if (!written) why = std::ferror(to) && write_errno ? std::strerror(write_errno) : image.message;
  png_image_free(&image);
  return written;
}

}  // namespace host
