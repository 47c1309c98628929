// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstring>

#include "picture/png_encode.h"

// stb's writer (stb_image_write_windows.cpp).
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace host {
namespace {

void put(void* context, void* data, int size) {
  FILE* to = static_cast<FILE*>(context);
  std::fwrite(data, 1, size_t(size), to);  // a failed write shows in ferror
}

}  // namespace

bool encode_png(FILE* to, const uint8_t* rgb, int width, int height, std::string& why) {
  if (!stbi_write_png_to_func(put, to, width, height, 3, rgb, 3 * width)) {
    why = "cannot encode the PNG";
    return false;
  }
  if (std::ferror(to)) {
    why = std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}

}  // namespace host
