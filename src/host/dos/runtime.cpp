// SPDX-License-Identifier: MIT
#include "host/runtime.h"

#include <cstdint>

#include "board/resets.h"

namespace host {
namespace {

uint32_t rand_state = 1;

}  // namespace

int rand() {
  rand_state = rand_state * 22'695'477u + 1u;
  // The low 16 bits are dropped: with a power-of-two modulus they repeat soonest, bit 0 on every
  // second call.
  return int((rand_state >> 16) & rand_max);
}

void runtime_reset(const power_up&) { rand_state = 1; }

}  // namespace host
