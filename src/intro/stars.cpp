// SPDX-License-Identifier: MIT
#include "intro/stars.h"

#include "host/runtime.h"
#include "intro/screen.h"

namespace intro {

int16_t starx[star_count];
int16_t stary[star_count];
int16_t speedx[star_count];
int16_t speedy[star_count];

namespace {

constexpr int16_t star_columns = 319;  // never column 319
constexpr int16_t star_rows = 189;     // a star at row 189 or below is gone
constexpr int16_t restart_row = 1;

// A random number from 0 to modulus - 1, from the run-time's rand().
int16_t random_below(int16_t modulus) { return int16_t(host::rand() % modulus); }

}  // namespace

void initstars() {
  // The adapter keeps six bits: 255, 240, 225 become 63, 48, 33.
  pal(3, 255, 255, 255);
  pal(2, 240, 240, 240);
  pal(1, 225, 225, 225);
  for (int st = 0; st < star_count; ++st) {
    starx[st] = random_below(star_columns);
    stary[st] = random_below(star_rows);
    speedx[st] = int16_t(random_below(3) + 1);
    speedy[st] = int16_t(random_below(3) + 1);
  }
}

void setstarsfalldown() {
  for (int st = 0; st < star_count; ++st) {
    putpix(starx[st], stary[st], 0);
    stary[st] = int16_t(stary[st] + speedy[st]);
    putpix(starx[st], stary[st], speedy[st]);
    if (stary[st] >= star_rows) {
      putpix(starx[st], stary[st], 0);  // drawn and erased in one step: it never shows down there
      starx[st] = random_below(star_columns);
      stary[st] = restart_row;
      speedy[st] = int16_t(random_below(3) + 1);
    }
  }
}

}  // namespace intro
