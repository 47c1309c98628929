// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "host/dosfile.h"

// The 35 glyph tables of the intro's font. A table is 8 x 8 cells, first index the column
// (0 = left), second the row (0 = top); a cell holding '1' is ink.
namespace intro {

using glyph_table = uint8_t[8][8];

// Named after their character ("a" to "z", "at" @, "punkt" ., "ausrufe" !, "slash" /, "doppelp" :,
// "strich" -, "ae" ä, "oe" ö, "ue" ü), in a namespace of their own: `using namespace intro;`
// brings no one-letter name into a program. putbst(x, y, glyphs::a, col) draws one.
namespace glyphs {
extern glyph_table at, punkt, ausrufe, a, b, z, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s,
    t, u, v, w, x, y, ae, slash, doppelp, oe, strich, ue;
}  // namespace glyphs

// The font file's stream while loadabc reads it.
extern host::dos_file* Datei;

constexpr char font_file_name[] = "quorvel.dat";

// Reads quorvel.dat (text mode) into the 35 tables, record after record, each column by column.
// The file is looked for in the current directory, then beside the executable, then in the
// installed data folder; if none opens, the program goes back to text mode and ends with status 1.
void loadabc();

}  // namespace intro
