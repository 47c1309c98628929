// SPDX-License-Identifier: MIT
#include "intro/screen_parts.h"

#include <string>

#include "host/dosfile.h"
#include "host/program.h"
#include "intro/screen.h"

namespace intro {

// Keeps a rectangle of the screen as text, one colour number a line, and draws it back elsewhere.
// Both walk column by column with inclusive bounds, so 319 and 199 mean 64,000 numbers, and a part
// must be loaded with the height it was saved with. If the file does not open, both report it and
// return.
void savepart(int16_t xx, int16_t yy, const char* name) {
  host::dos_file* file = host::dos_fopen(name, "w");
  if (!file) {
    host::host_error(std::string(name) + ": cannot write the screen part");
    return;
  }
  for (int16_t x = 0; x <= xx; ++x)
    for (int16_t y = 0; y <= yy; ++y) host::dos_fprintf(file, "%3d\n", getpix(x, y));
  host::dos_fclose(file);
}

void loadpart(int16_t xx, int16_t yy, const char* name, int16_t posx, int16_t posy) {
  host::dos_file* file = host::dos_fopen(name, "r");
  if (!file) {
    host::host_error(std::string(name) + ": cannot read the screen part");
    return;
  }
  // Nothing is drawn before the first number; a failed read keeps the colour last read.
  int16_t col = transparent_colour;
  for (int16_t x = 0; x <= xx; ++x)
    for (int16_t y = 0; y <= yy; ++y) {
      host::dos_fscan_decimal(file, 3, &col);
      // Pixels of the transparent colour leave the screen beneath untouched.
      if (col != transparent_colour) putpix(int16_t(posx + x), int16_t(posy + y), col);
    }
  host::dos_fclose(file);
}

}  // namespace intro
