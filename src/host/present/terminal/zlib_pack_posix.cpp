// SPDX-License-Identifier: MIT
#include <zlib.h>

#include "present/terminal/zlib_pack.h"

namespace host {

size_t zlib_pack(const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
  // Sized for zlib's worst case, out stays longer than the packed data: only the returned length
  // counts.
  out.resize(compressBound(uLong(n)));
  uLongf packed = uLongf(out.size());
  compress2(out.data(), &packed, in, uLong(n), Z_BEST_SPEED);
  return size_t(packed);
}

}  // namespace host
