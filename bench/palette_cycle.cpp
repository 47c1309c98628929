// SPDX-License-Identifier: MIT
// A program that changes every cell of a terminal picture every pass: the screen holds all 256
// colours in diagonal stripes and the whole palette turns one entry a pass. It runs ten seconds by
// the DOS clock, one pass a retrace, and says how many passes it made: a program that misses no
// retrace makes 70.086 a second.
#include <cstdio>

#include "host/console.h"
#include "host/dostime.h"
#include "intro.h"

namespace {

constexpr int seconds = 10;

long hundredths_now() {
  host::dos_time t;
  host::int21_get_time(t);
  return ((long(t.hour) * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

void turn_palette(int pass) {
  for (int16_t i = 0; i < 256; ++i) {
    int v = (i + pass) & 255;  // a ramp of red up, green down, blue in triangles
    intro::pal(i, int16_t(v), int16_t(255 - v), int16_t(v < 128 ? 2 * v : 2 * (255 - v)));
  }
}

}  // namespace

int main() {
  intro::vga();
  for (int16_t y = 0; y < 200; ++y)
    for (int16_t x = 0; x < 320; ++x) intro::putpix(x, y, int16_t((x + y) & 255));
  // Start on a tick of the clock, so that the ten seconds are measured from an edge.
  long start = hundredths_now();
  while (hundredths_now() == start) {
  }
  start = hundredths_now();
  long elapsed = 0;
  int passes = 0;
  while (elapsed < seconds * 100) {
    intro::waitraytrace();
    turn_palette(passes);
    ++passes;
    elapsed = hundredths_now() - start;
  }
  intro::textmodus();
  char line[128];
  std::snprintf(line, sizeof line, "passes %d in %.2f s: %.3f a second\n", passes, elapsed / 100.0,
                passes * 100.0 / double(elapsed));
  host::console_write(line);
  return 0;
}
