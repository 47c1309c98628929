// SPDX-License-Identifier: MIT
#pragma once
#include "board/clock.h"

// Vertical retrace timing of mode 13h: 449 lines of 800 dots per refresh (70.086 Hz), with a
// vertical-sync pulse of 2 lines at the start of every refresh. Retrace n starts n periods after
// the program's start.
namespace host {

constexpr dots dots_per_line = 800;
constexpr dots lines_per_refresh = 449;
constexpr dots refresh_period_dots = dots_per_line * lines_per_refresh;
constexpr dots vsync_dots = 2 * dots_per_line;

constexpr bool in_vretrace(dots t) { return t % refresh_period_dots < vsync_dots; }

// The first edge of the retrace signal after `t`; the signal holds its new state from there on.
constexpr dots next_vretrace_edge(dots t) {
  dots phase = t % refresh_period_dots;
  return phase < vsync_dots ? t - phase + vsync_dots : t - phase + refresh_period_dots;
}

constexpr int64_t refresh_index(dots t) { return t / refresh_period_dots; }
constexpr dots refresh_start(int64_t n) { return n * refresh_period_dots; }

// The last retrace a script may name (about 146 years on): its start stays below 2^62 ns, so
// that no sum the clock makes with a time up to there can overflow 64 bits.
constexpr int64_t last_scripted_frame =
    (int64_t(1) << 62) / ns_per_dot_num * ns_per_dot_den / refresh_period_dots;
static_assert(last_scripted_frame == 323'216'023'145);

// Input status register 1 (3DAh): called for every read of the port.
uint8_t read_input_status();

// The next read of 3DAh follows another host call, not a read of 3DAh.
void end_status_polling();

}  // namespace host
