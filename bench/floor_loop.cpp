// SPDX-License-Identifier: MIT
// The floor for the virtual clock's pass rate: the work of one pass of the show (the feed, 100
// falling stars, the scroll of the bottom band, the three header texts, one palette step) done in
// plain memory, with no machine, no ports and no retrace behind it.
//   floor_loop FONT PASSES
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frames.h"

namespace {

constexpr int width = 320, glyphs = 35, stars = 100;

uint8_t screen[65536];
uint8_t palette[256][3];
uint8_t font[glyphs][8][8];  // '0' and '1', as the toolkit keeps them
int16_t star_x[stars], star_y[stars], speed_y[stars];
uint32_t seed = 1;

int draw(int modulus) {
  seed = seed * 22'695'477u + 1u;
  return int((seed >> 16) & 0x7FFF) % modulus;
}

void putpix(int x, int y, uint8_t c) { screen[uint16_t(width * y + x)] = c; }
uint8_t getpix(int x, int y) { return screen[uint16_t(width * y + x)]; }

void put_text(int x, int y, const char* text, uint8_t colour) {
  for (; *text; ++text, x += 8) {
    const uint8_t(&g)[8][8] = font[uint8_t(*text) % glyphs];
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        if (g[i][j] == '1') putpix(x + i + 1, y + j + 1, colour);
  }
}

void pass(long n) {
  if (n % 9 == 0) {
    const char one[2] = {char('a' + n / 9 % 26), 0};
    put_text(310, 190, one, 33);
  }
  for (int s = 0; s < stars; ++s) {
    putpix(star_x[s], star_y[s], 0);
    star_y[s] = int16_t(star_y[s] + speed_y[s]);
    putpix(star_x[s], star_y[s], uint8_t(speed_y[s]));
    if (star_y[s] >= 189) {
      putpix(star_x[s], star_y[s], 0);
      star_x[s] = int16_t(draw(319));
      star_y[s] = 1;
      speed_y[s] = int16_t(draw(3) + 1);
    }
  }
  for (int x = 1; x <= 319; ++x)
    for (int y = 190; y <= 199; ++y) putpix(x, y, getpix(x + 1, y));
  put_text(120, 95, "quorvel", 33);
  put_text(5, 105, scroller::homepage_bare_literal, 33);
  put_text(50, 115, scroller::email_literal, 33);
  uint8_t b = palette[33][2];
  palette[33][0] = uint8_t((64 - b) & 0x3F);
  palette[33][1] = 0;
  palette[33][2] = uint8_t((b + 1) & 0x3F);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_loop FONT PASSES\n");
    return 2;
  }
  FILE* f = std::fopen(argv[1], "rb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  for (int g = 0; g < glyphs; ++g)
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j) {
        int c = std::fgetc(f);
        font[g][i][j] = uint8_t(c == EOF ? '0' : c);
      }
  std::fclose(f);
  for (int s = 0; s < stars; ++s) {
    star_x[s] = int16_t(draw(319));
    star_y[s] = int16_t(draw(189));
    speed_y[s] = int16_t(draw(3) + 1);
  }
  long passes = std::atol(argv[2]);
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (long n = 0; n < passes; ++n) pass(n);
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
  unsigned sum = 0;
  for (uint8_t v : screen) sum += v;  // so that the work cannot be left out
  std::printf("floor_loop: %ld passes in %.3f s, %.0f passes per second (%u)\n", passes, seconds,
              double(passes) / seconds, sum);
  return 0;
}
