// SPDX-License-Identifier: MIT
#pragma once

// Full-screen pictures in mode 13h. A picture file holds a 32-byte header (not read), the palette
// as 256 entries of red, green and blue at 0-255 each (768 bytes), then the pixels row by row,
// 320 a row: 64,800 bytes for a full screen.
namespace intro {

// Loads the file's palette into the DAC (each component divided by 4) and its pixels into the
// video window from offset 0, as many as the file holds; more than 65,536 wrap and overwrite from
// offset 0. Palette bytes past the end of a short file are black (a file under 33 bytes turns the
// whole palette black); pixels past its end keep what the screen showed. A file that cannot be
// opened: "NAME: cannot open the picture file: why" on stderr, then the program's message on
// standard output, a key, and the program ends with status 1.
void ladebild(const char* datname);

}  // namespace intro
