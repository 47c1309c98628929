// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "board/settings.h"
#include "refresh/display_pace.h"

// The window's frames against its display's refreshes (SDL's window and Windows' alike).
namespace host {

// Starts `pace` as a window opens on a display of refresh period `display_ns`
// (display_rate_unknown where it does not say). At DOS's rate the display shows the newest frame
// at each of its refreshes and the others are not drawn; at the virtual clock frames come as fast
// as the machine runs, and all are drawn.
void start_window_pace(display_pace& pace, int64_t display_ns, refresh_rate rate);

// For the stats line: the display's rate and the frames shown twice and never, or nothing.
std::string window_pace_counts(const display_pace& pace, refresh_rate rate);

}  // namespace host
