// SPDX-License-Identifier: MIT
#include "intro/text.h"

#include "intro/screen.h"

namespace intro {
namespace {

constexpr uint8_t terminator = '<';
constexpr uint8_t line_break = '>';
constexpr uint8_t string_end = 0;  // a C string that lacks the terminator ends here
constexpr int16_t glyph_step = 8;
constexpr int16_t line_end_x = 310;

}  // namespace

// Glyphs are stored column first and hold the character '1' for a set dot. The cell starts one
// pixel right of and below the given point: at 0, 0 it covers 1 to 8 both ways.
void putbst(int16_t xx, int16_t yy, const glyph_table& bst, int16_t col) {
  for (int16_t ii = 0; ii < 8; ++ii)
    for (int16_t jj = 0; jj < 8; ++jj)
      if (bst[ii][jj] == '1') putpix(int16_t(xx + ii + 1), int16_t(yy + jj + 1), col);
}

// Gives nullptr for characters without a glyph, such as capitals and the space. The umlauts go by
// their code page 437 codes.
const glyph_table* glyph_of(uint8_t character) {
  using namespace glyphs;
  // Alphabetical, unlike the font file's record order, because the index is the distance from 'a'.
  static const glyph_table* const letters[26] = {&a, &b, &c, &d, &e, &f, &g, &h, &i,
                                                 &j, &k, &l, &m, &n, &o, &p, &q, &r,
                                                 &s, &t, &u, &v, &w, &x, &y, &z};
  if (character >= 'a' && character <= 'z') return letters[character - 'a'];
  switch (character) {
    case '!':
      return &ausrufe;
    case '-':
      return &strich;
    case '.':
      return &punkt;
    case '/':
      return &slash;
    case ':':
      return &doppelp;
    case '@':
      return &at;
    case 0x81:
      return &ue;
    case 0x84:
      return &ae;
    case 0x94:
      return &oe;
    default:
      return nullptr;
  }
}

void puttxt(int16_t xx, int16_t yy, const char* text, int16_t col) {
  int16_t xorg = xx;
  int16_t kk = 0;
  uint8_t bst = uint8_t(text[0]);
  // Without this test the loop would step over the end of an empty string and read on behind it.
  if (bst == string_end) return;
  // The first character comes before the terminator test: a leading '<' is a character.
  do {
    if (bst == line_break) {
      // One step left of the margin, since the common advance below adds it again: with `xorg` 20,
      // 12 becomes 20.
      xx = int16_t(xorg - glyph_step);
      yy = int16_t(yy + glyph_step);
    } else if (const glyph_table* glyph = glyph_of(bst)) {
      putbst(xx, yy, *glyph, col);
    }
    // Characters without a glyph advance too, which is how a space leaves its gap.
    xx = int16_t(xx + glyph_step);
    // Starting at 0, the 39th character brings `xx` to 312, so a line holds 39 before it wraps
    // back to the starting column.
    if (xx >= line_end_x) {
      xx = xorg;
      yy = int16_t(yy + glyph_step);
    }
    ++kk;
    bst = uint8_t(text[kk]);
  } while (bst != terminator && bst != string_end);
}

}  // namespace intro
