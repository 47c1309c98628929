// SPDX-License-Identifier: MIT
// A program whose own names are the short ones a program picks (x, y, r, g, b), with
// <sys/wait.h> and `using namespace intro;`, built with -Wshadow -Werror: the toolkit's names
// must not clash with them, nor its wait with the system's.
#include <sys/wait.h>

#include <cstdint>

int x = 1, y = 2;
static int16_t r[256], g[256], b[256];

#include "intro.h"

using namespace intro;

int main() {
  vga();
  savepal(r, g, b);
  putpix(int16_t(x), int16_t(y), 15);
  putbst(int16_t(x), int16_t(y), glyphs::a, 15);
  wait(0);
  setsavepal(r, g, b);
  bool drawn = getpix(int16_t(x), int16_t(y)) == 15;
  textmodus();
  host::console_write("crowded: the end\n");
  return drawn ? 0 : 1;
}
