// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "board/settings.h"

namespace host {

// The refresh the machine keeps (INTRO_RATE): DOS's 70.086 Hz, or at `display` that of the display
// the presenter shows it on (`display_ns`, display_rate_unknown where it does not say, 0 for
// none), which the retraces then take unless the presenter follows the display itself (the page).
// Returns what the stats line says of it.
std::string keep_rate(refresh_rate asked, bool presenter_follows_display, int64_t display_ns);

}  // namespace host
