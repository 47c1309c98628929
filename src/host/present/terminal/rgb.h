// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

namespace host {

// One channel of a colour as 0xFFRRGGBB: `shift` 16 for red, 8 for green, 0 for blue.
inline int channel(uint32_t c, int shift) { return int(c >> shift & 0xFF); }

// How far apart two colours are: the squared distance of their channels.
inline int distance(uint32_t a, uint32_t b) {
  int dr = channel(a, 16) - channel(b, 16), dg = channel(a, 8) - channel(b, 8),
      db = channel(a, 0) - channel(b, 0);
  return dr * dr + dg * dg + db * db;
}

}  // namespace host
