// SPDX-License-Identifier: MIT
#include "board/resets.h"

namespace host {
namespace {

// The clock first: the others may read the time they start at.
constexpr void (*const machine_parts[])(const power_up&) = {
    clock_reset,    refresh_reset,      vga_reset,      dac_reset,   retrace_reset, console_reset,
    keyboard_reset, input_record_reset, terminal_reset, mouse_reset, runtime_reset, dostime_reset,
};

}  // namespace

void reset_parts(const power_up& p) {
  for (auto reset : machine_parts) reset(p);
}

}  // namespace host
