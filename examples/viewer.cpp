// SPDX-License-Identifier: MIT
// viewer FILE.pic: shows a picture file (320 x 200 in 256 colours, as picconv makes them) fading in
// from black; a key fades it out and ends the program.
#include <cstdint>
#include <cstdio>

#include "intro.h"

using namespace intro;

namespace {

constexpr int16_t entries = 256;
constexpr int16_t top_level = 63;  // the DAC's brightest level

int16_t red[entries], green[entries], blue[entries];  // the picture's own palette
int16_t r[entries], g[entries], b[entries];           // one stage of the fade

// fadetopal and palfadedown do not wait for the retrace: on their own they are over before the
// screen shows a frame. So the fade is paced here: a refresh at each level from 0 to 63, each
// stage the picture's palette dimmed to that level, just under a second in all.
void dim_to(int16_t level) {
  for (int16_t i = 0; i < entries; ++i) {
    r[i] = int16_t(red[i] * level / top_level);
    g[i] = int16_t(green[i] * level / top_level);
    b[i] = int16_t(blue[i] * level / top_level);
  }
  waitraytrace();
  fadetopal(r, g, b);  // one step away at most, so this is quick
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: viewer FILE.pic\n");
    return 2;
  }
  vga();              // 320 x 200, 256 colours
  ladebild(argv[1]);  // palette first, then the pixels; a file it cannot open ends the program
  savepal(red, green, blue);
  // ladebild set the colours before it drew, so the picture may flash up for a frame as it loads.
  static const int16_t black[entries] = {};
  setsavepal(black, black, black);

  for (int16_t level = 0; level <= top_level; ++level) dim_to(level);
  host::getch();
  for (int16_t level = top_level; level >= 0; --level) dim_to(level);

  textmodus();
  return 0;
}
