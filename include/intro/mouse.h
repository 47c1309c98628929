// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The mouse through its driver (INT 33h). Every reading routine asks the driver afresh.
namespace intro {

int16_t mausan();  // resets the driver: 0 when one is there, -1 when none is; the cursor is hidden
void mausein();    // shows the cursor
void mausaus();    // hides the cursor; each mausaus needs a mausein to undo it

void mauspos(int16_t x, int16_t y);  // moves the mouse to column x, row y, clamped to the screen

int16_t mausx();  // column 0-319
int16_t mausy();  // row 0-199
int16_t maust();  // buttons: 1 left, 2 right, 4 middle, added up

}  // namespace intro
