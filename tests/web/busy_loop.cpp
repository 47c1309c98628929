// A program that never waits: it fills the screen as fast as it can until a key. In a page the
// key must still reach it.
#include "intro.h"

using namespace intro;

int main() {
  vga();
  int16_t colour = 0;
  while (!host::kbhit()) fillscreen(int16_t(colour++ & 0xFF));
  host::getch();
  textmodus();
  return 0;
}
