// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// Parts of the screen kept in text files: one colour number a line, written "%3d\n" (so five
// bytes a line with DOS's CR LF), column by column: every row of column 0 top down, then column 1.
namespace intro {

// Pasted parts leave the screen alone where the part has this colour.
constexpr int16_t transparent_colour = 215;

// Writes columns 0-xx, rows 0-yy of the screen to `name`, replacing the file. A file that cannot
// be written: "NAME: cannot write the screen part" on stderr, and the call returns; the program
// goes on.
void savepart(int16_t xx, int16_t yy, const char* name);

// Pastes a part of xx + 1 columns and yy + 1 rows from `name` with its corner at (posx, posy),
// through putpix and so without clipping. A line that holds no number leaves the colour as the
// last one read; until a number has been read, nothing is drawn. A file that cannot be opened:
// "NAME: cannot read the screen part" on stderr, nothing drawn, and the call returns.
void loadpart(int16_t xx, int16_t yy, const char* name, int16_t posx, int16_t posy);

}  // namespace intro
