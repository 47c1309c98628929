// SPDX-License-Identifier: MIT
// Says it is ready, then writes the code of every key read, one line each, until 'q'; then empties
// the key buffer with the usual drain loop and says how many codes it held.
#include <cstdio>

#include "host/console.h"

int main() {
  char line[32];
  host::console_write("ready\n");  // the first host call: from here the terminal is raw
  for (;;) {
    int c = host::getch();
    std::snprintf(line, sizeof line, "key %d\n", c);
    host::console_write(line);
    if (c == 'q') break;
  }
  int drained = 0;
  while (host::kbhit()) {
    host::getch();
    ++drained;
  }
  std::snprintf(line, sizeof line, "drained %d\n", drained);
  host::console_write(line);
  return 0;
}
