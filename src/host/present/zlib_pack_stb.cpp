// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <cstring>

#include "present/zlib_pack.h"

// stb's deflate, its code compiled here (static, as in picture/png_encode_stb.cpp).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace host {

size_t zlib_pack(const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
  constexpr int fast = 1;  // stb's quality: the fewest hash chain steps
  int packed = 0;
  unsigned char* bytes = stbi_zlib_compress(const_cast<unsigned char*>(in), int(n), &packed, fast);
  if (!bytes) return 0;
  out.assign(bytes, bytes + packed);
  std::free(bytes);
  return size_t(packed);
}

}  // namespace host
