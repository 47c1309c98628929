// SPDX-License-Identifier: MIT
// A program that shows the files named on its command line: a picture (ladebild) and a screen
// part pasted over it (loadpart), then says its third argument. Its page has the files built in.
#include "intro.h"

using namespace intro;

int main(int argc, char** argv) {
  if (argc != 4) {
    host::console_write("usage: show_files PICTURE PART WORDS\n");
    return 2;
  }
  vga();
  ladebild(argv[1]);
  loadpart(3, 3, argv[2], 200, 10);
  for (int i = 0; i < 10; ++i) waitraytrace();
  textmodus();
  host::console_write("words: ");
  host::console_write(argv[3]);
  host::console_write("\n");
  return 0;
}
