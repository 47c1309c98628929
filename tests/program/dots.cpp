// SPDX-License-Identifier: MIT
// Ten single white pixels on black at scattered places, shown until a key.
#include <cstdint>

#include "host/console.h"
#include "intro.h"

int main() {
  constexpr int16_t places[10][2] = {{0, 0},   {319, 199}, {160, 100}, {37, 11},  {301, 57},
                                     {5, 190}, {250, 150}, {99, 133},  {211, 29}, {140, 177}};
  constexpr int16_t white = 15;  // in the default palette
  intro::vga();
  for (const auto& p : places) intro::putpix(p[0], p[1], white);
  host::getch();
  intro::textmodus();
  return 0;
}
