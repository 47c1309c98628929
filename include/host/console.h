// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>

// The DOS console: text out through standard output, keys in through the BIOS keyboard buffer.
namespace host {

// Writes code page 437 text to standard output (DOS function 40h on handle 1).
void console_write(const char* text);
void console_write(const char* text, size_t length);

// One key without echo (DOS function 07h): an ASCII code, or 0 and then the scan code of an
// extended key on the next call. Ctrl-C is an ordinary key here. When no key can come any more
// (stdin at its end, no window, the script done) the program ends with status 3.
int getch();

// Whether a key is waiting, without reading it (DOS function 0Bh). Like DOS, a waiting Ctrl-C
// ends the program through the break handler. No key waiting is 0, also when no key can come any
// more, so that `while (kbhit()) getch();` drains the buffer after the last key; only a program
// that goes on testing with no key source left for a second of emulated time ends, with status 3,
// as a blocking read would at once.
bool kbhit();

}  // namespace host
