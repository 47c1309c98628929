// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

// The frame as the pixel graphics some terminals draw: a sixel image (DEC's, in xterm, foot,
// mlterm, WezTerm, ...) or a kitty graphics image (kitty, WezTerm, Konsole, ...). Each is appended
// as one complete escape sequence, to be sent with the cursor at the picture's upper left cell.
namespace host {

// Sixel: the frame scaled `scale` times in width and 4:3, so 320 * scale x 240 * scale pixels, each
// output row the frame row it falls on; the palette's used entries as sixel colour registers.
void append_sixel(const uint8_t* pixels, const uint32_t* colours, int scale,
                  std::vector<char>& out);

// Kitty: the 320 x 200 frame as 24-bit RGB, compressed with zlib, shown over `columns` x `rows`
// cells (the terminal scales it) as image 1, replacing what that image showed.
void append_kitty(const uint8_t* pixels, const uint32_t* colours, int columns, int rows,
                  std::vector<char>& out);

// Removes the kitty image from the screen and the terminal's memory.
void append_kitty_delete(std::vector<char>& out);

}  // namespace host
