// SPDX-License-Identifier: MIT
// A program that ends by itself: a few refreshes of mode 13h, then status 3. Built with the
// runtime's assertions on, as a Debug build has them, its page must end cleanly.
#include "intro.h"

using namespace intro;

int main() {
  host::console_write("a short show\n");
  vga();
  for (int i = 0; i < 20; ++i) {
    fillscreen(int16_t(i));
    waitraytrace();
  }
  textmodus();
  host::console_write("the end\n");
  return 3;
}
