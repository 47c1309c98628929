// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <cstring>

#include "picture/stb_deflate.h"
#include "present/terminal/zlib_pack.h"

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
