// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "intro/font.h"

// The text renderer: ink only, no clipping. Texts are code page 437, ended by '<', with '>' as a
// line break; characters without a glyph (the space, capitals, digits) take a place and draw
// nothing. A NUL ends a text too (a C string without its '<' is drawn to its end, no further).
namespace intro {

// Draws one glyph with its cell (0, 0) at (xx + 1, yy + 1).
void putbst(int16_t xx, int16_t yy, const glyph_table& bst, int16_t col);

// Lays a text out from (xx, yy), 8 pixels a character; a line is full once xx reaches 310. The
// first character is drawn before the end is looked for, so a leading '<' draws as a character;
// an empty C string draws nothing.
void puttxt(int16_t xx, int16_t yy, const char* text, int16_t col);

// The glyph of a character, or nullptr if it has none.
const glyph_table* glyph_of(uint8_t character);

}  // namespace intro
