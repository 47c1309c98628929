// SPDX-License-Identifier: MIT
#include "intro/mouse.h"

#include "host/mouse.h"

namespace intro {

using namespace host;

namespace {

mouse_regs call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
  mouse_regs r{function, 0, cx, dx};
  int33(r);
  return r;
}

}  // namespace

// The driver answers FFFFh when present and leaves AX at 0 when absent; inverted, 0 means there.
int16_t mausan() { return int16_t(~call(int33_reset).ax); }

void mausein() { call(int33_show_cursor); }

void mausaus() { call(int33_hide_cursor); }

// Two driver units a column in mode 13h.
void mauspos(int16_t x, int16_t y) { call(int33_set_position, uint16_t(2 * x), uint16_t(y)); }

int16_t mausx() { return int16_t(call(int33_get_state).cx >> 1); }

int16_t mausy() { return int16_t(call(int33_get_state).dx); }

int16_t maust() { return int16_t(call(int33_get_state).bx); }

}  // namespace intro
