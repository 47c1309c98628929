// SPDX-License-Identifier: MIT
// How long the palette effects last, as a user of the toolkit sees them: a fade from black to a
// picture's palette, the fade back down, and palrotater(511), each timed by the DOS clock (the
// machine's time, which the virtual clock moves too) and by the wall clock. Run with
// INTRO_CLOCK=real or virtual, and INTRO_STATS=1 for the frames presented in all.
#include <chrono>
#include <cstdio>

#include "host/dostime.h"
#include "intro.h"

namespace {

long hundredths_now() {
  host::dos_time t;
  host::int21_get_time(t);
  return ((long(t.hour) * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

template <typename effect>
void timed(const char* name, effect run) {
  long dos = hundredths_now();  // a read right after a read waits for the next tick: then time
  auto wall = std::chrono::steady_clock::now();
  run();
  long dos_took = hundredths_now() - dos;
  double wall_took = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  std::printf("palette_timing: %s: %.2f s by the DOS clock, %.3f s of wall time\n", name,
              double(dos_took) / 100.0, wall_took);
}

int16_t r[256], g[256], b[256], black[256];

}  // namespace

int main() {
  intro::vga();
  intro::savepal(r, g, b);  // the default palette: a picture's colours
  intro::setsavepal(black, black, black);
  timed("fadetopal from black", [] { intro::fadetopal(r, g, b); });
  timed("palfadedown", [] { intro::palfadedown(); });
  intro::setsavepal(r, g, b);
  timed("palrotater(511)", [] { intro::palrotater(511); });
  intro::textmodus();
  return 0;
}
