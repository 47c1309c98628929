// SPDX-License-Identifier: MIT
// A program that never waits: it asks for a key in text mode, then fills the screen as fast as it
// can until a key. In a page the keys must still reach it.
#include "intro.h"

using namespace intro;

int main() {
  host::console_write("press a key\n");
  while (!host::kbhit()) {
  }
  host::getch();
  vga();
  int16_t colour = 0;
  while (!host::kbhit()) fillscreen(int16_t(colour++ & 0xFF));
  host::getch();
  textmodus();
  return 0;
}
