// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// A hundred single-pixel stars falling at one of three speeds; the faster, the brighter.
namespace intro {

constexpr int star_count = 100;

extern int16_t starx[star_count];   // column 0-318
extern int16_t stary[star_count];   // row
extern int16_t speedx[star_count];  // drawn at set-up, never used by the fall
extern int16_t speedy[star_count];  // rows per step 1-3, also the star's colour

// Greys 33, 48 and 63 in entries 1-3, and the starting field from the run-time's generator.
void initstars();

// Erases, moves and redraws every star; one that reaches row 189 starts again at the top.
void setstarsfalldown();

}  // namespace intro
