// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The screen's 8-bit level for each of the DAC's 64 levels, written out: 0 is black and 63 full,
// evenly spread (31 → 125 and 32 → 130 straddle the middle).
constexpr uint8_t screen_level[64] = {
    0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  45,  49,  53,  57,  61,
    65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
    130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
    194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255};
