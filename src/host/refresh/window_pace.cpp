// SPDX-License-Identifier: MIT
#include "refresh/window_pace.h"

#include <cstdio>

#include "board/clock.h"
#include "refresh/refresh.h"

namespace host {

// Sets a window's frame pacing going and words its counts for the stats line. The machine's period
// is read from adapter_refresh once, at the start, so the rate must be settled before this runs.
void start_window_pace(display_pace& pace, int64_t display_ns, refresh_rate rate) {
  if (clock_is_virtual()) display_ns = 0;
  if (display_ns <= 0 && rate == refresh_rate::display && !clock_is_virtual())
    display_ns = common_display_refresh_ns;  // as the machine took it
  // Dots become nanoseconds here: DOS's 359,200 dots are about 14.27 ms.
  pace.start(display_ns, adapter_refresh.period * ns_per_dot_num / ns_per_dot_den,
             rate == refresh_rate::dos);
}

std::string window_pace_counts(const display_pace& pace, refresh_rate rate) {
  // An empty string adds nothing to the stats line.
  if (!pace.counting()) return {};
  char counts[160];
  std::snprintf(counts, sizeof counts,
                "; display %.2f Hz: %lld frames shown twice, %lld never shown (%s)",
                1e9 / double(pace.display_ns()), static_cast<long long>(pace.shown_twice()),
                static_cast<long long>(pace.never_shown()),
                rate == refresh_rate::dos ? "the newest drawn at each refresh" : "all drawn");
  return counts;
}

}  // namespace host
