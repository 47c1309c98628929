// SPDX-License-Identifier: MIT
#include "refresh/refresh.h"

#include "board/resets.h"

namespace host {

// Holds the one retrace timing; both setters take the retrace index under the old timing before
// replacing it, so retrace numbers run on without a jump.
refresh_timing adapter_refresh;

void refresh_reset(const power_up&) { adapter_refresh = {}; }

void set_refresh_period(dots period) {
  int64_t current = refresh_index(clock_now());
  adapter_refresh = {period, refresh_start(current), current};
}

void retime_refresh(dots period, dots next_start) {
  int64_t next = refresh_index(clock_now()) + 1;
  adapter_refresh = {period, next_start, next};
}

}  // namespace host
