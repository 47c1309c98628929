// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <cstring>

#include "intro/text.h"

// Every glyph all ink, so that each character drawn shows as a solid square where it went.
inline void make_every_glyph_solid() {
  for (int ch = 0; ch < 256; ++ch)
    if (const intro::glyph_table* g = intro::glyph_of(uint8_t(ch)))
      std::memset(const_cast<intro::glyph_table*>(g), '1', sizeof(intro::glyph_table));
}
