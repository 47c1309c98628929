// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "intro/font.h"

// The text renderer: ink only, no clipping. Texts are code page 437, ended by '<', with '>' as a
// line break; characters without a glyph (the space, capitals, digits) take a place and draw
// nothing.
namespace intro {

// Draws one glyph with its cell (0, 0) at (xx + 1, yy + 1).
void putbst(int16_t xx, int16_t yy, const glyph_table& bst, int16_t col);

// Lays a text out from (xx, yy), 8 pixels a character; a line is full once xx reaches 310.
void puttxt(int16_t xx, int16_t yy, const char* text, int16_t col);

// The glyph of a character, or nullptr if it has none.
const glyph_table* glyph_of(uint8_t character);

}  // namespace intro
