// SPDX-License-Identifier: MIT
#include "refresh/rate.h"

#include <cstdio>

#include "board/clock.h"
#include "refresh/display_pace.h"
#include "refresh/refresh.h"

namespace host {

std::string keep_rate(refresh_rate asked, bool presenter_follows_display, int64_t display_ns) {
  if (asked == refresh_rate::dos) return "rate dos";
  if (clock_is_virtual()) return "rate dos: the virtual clock follows no display";
  if (presenter_follows_display) return "rate display";
  if (display_ns == 0) return "rate dos: no display to follow";
  // A display that does not say (Xvfb, some remote desktops) is taken for the common one.
  const char* told = display_ns > 0 ? "the display's" : "the display does not say: the common rate";
  if (display_ns <= 0) display_ns = common_display_refresh_ns;
  set_refresh_period(display_ns * ns_per_dot_den / ns_per_dot_num);
  char note[128];
  std::snprintf(note, sizeof note, "rate display, %.3f Hz, %s", 1e9 / double(display_ns), told);
  return note;
}

}  // namespace host
