// SPDX-License-Identifier: MIT
#pragma once
#include "board/clock.h"

// Vertical retrace timing of mode 13h: 449 lines of 800 dots per refresh (70.086 Hz), with a
// vertical-sync pulse of 2 lines at the start of every refresh. Retrace n starts n periods after
// the program's start. A machine that follows a display's refresh (INTRO_RATE=display) runs its
// retraces at the display's period instead, and the page's lines each retrace up with one of the
// browser's frames: the timing then counts from the last such change, its epoch. When a frame is
// shown is decided here too: which display refresh shows it (display_pace.h, window_pace.h), how
// a slow screen is kept from holding the program up (pacer.h) and the rate kept (rate.h).
namespace host {

constexpr dots dots_per_line = 800;
constexpr dots lines_per_refresh = 449;
constexpr dots refresh_period_dots = dots_per_line * lines_per_refresh;  // DOS's: 70.086 Hz
constexpr dots vsync_dots = 2 * dots_per_line;

struct refresh_timing {
  dots period = refresh_period_dots;
  dots epoch = 0;           // when retrace `epoch_index` starts
  int64_t epoch_index = 0;  // the epoch's retrace
};
extern refresh_timing adapter_refresh;  // reset to DOS's at power-up

// Time since the start of the refresh `t` lies in.
inline dots refresh_phase(dots t) {
  dots d = (t - adapter_refresh.epoch) % adapter_refresh.period;
  return d < 0 ? d + adapter_refresh.period : d;
}

inline bool in_vretrace(dots t) { return refresh_phase(t) < vsync_dots; }

// The first edge of the retrace signal after `t`; the signal holds its new state from there on.
inline dots next_vretrace_edge(dots t) {
  dots phase = refresh_phase(t);
  return phase < vsync_dots ? t - phase + vsync_dots : t - phase + adapter_refresh.period;
}

inline int64_t refresh_index(dots t) {
  dots d = t - adapter_refresh.epoch;
  dots whole = d >= 0 ? d / adapter_refresh.period
                      : -((-d + adapter_refresh.period - 1) / adapter_refresh.period);
  return adapter_refresh.epoch_index + whole;
}
inline dots refresh_start(int64_t n) {
  return adapter_refresh.epoch + (n - adapter_refresh.epoch_index) * adapter_refresh.period;
}

// The start of the first refresh after the one `t` lies in.
inline dots next_refresh_start(dots t) { return refresh_start(refresh_index(t) + 1); }

// From the refresh under way on, a refresh lasts `period` (at the program's start: from the
// first).
void set_refresh_period(dots period);

// From now on a refresh lasts `period`, and the next retrace (the first not started by now)
// starts at `next_start` (now or later); no retrace between now and then.
void retime_refresh(dots period, dots next_start);

// The last retrace a script may name (about 146 years on): its start stays below 2^62 ns, so
// that no sum the clock makes with a time up to there can overflow 64 bits.
constexpr int64_t last_scripted_frame =
    (int64_t(1) << 62) / ns_per_dot_num * ns_per_dot_den / refresh_period_dots;
static_assert(last_scripted_frame == 323'216'023'145);

}  // namespace host
