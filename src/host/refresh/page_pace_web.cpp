// SPDX-License-Identifier: MIT
#include <cstdio>

#include "board/clock.h"
#include "refresh/display_pace.h"
#include "refresh/page_pace.h"
#include "refresh/refresh.h"

namespace host {
namespace {

constexpr int64_t ns_per_s = 1'000'000'000;
constexpr int64_t longest_refresh_ns = ns_per_s / 10;  // longer is a pause, not a refresh

}  // namespace

void page_pace::start(refresh_rate rate) {
  rate_ = rate;
  last_refresh_ns_ = 0;
  drawn_any_ = false;  // counted from the first frame drawn
}

// With INTRO_RATE=display the adapter's period follows the browser's, so that the program's
// clock keeps pace with the frames: from the retrace to come on, which stays where the program
// waits for it.
void page_pace::refresh_came(int64_t now_ns) {
  int64_t gap = now_ns - last_refresh_ns_;
  if (last_refresh_ns_ > 0 && gap > 0 && gap < longest_refresh_ns) {
    refresh_ns_ = refresh_ns_ ? (refresh_ns_ * 7 + gap) / 8 : gap;
    ++refreshes_;
  }
  last_refresh_ns_ = now_ns;
  if (rate_ != refresh_rate::display || clock_is_virtual()) return;
  // Until two refreshes have been seen, the common display's period.
  int64_t period_ns = refresh_ns_ > 0 ? refresh_ns_ : common_display_refresh_ns;
  dots period = period_ns * ns_per_dot_den / ns_per_dot_num;
  if (period != adapter_refresh.period) retime_refresh(period, next_refresh_start(clock_now()));
}

std::string page_pace::counts() const {
  if (refreshes_ < 2 || clock_is_virtual()) return {};
  char d[160];
  std::snprintf(d, sizeof d,
                "page, browser refresh %.2f Hz: %lld frames shown twice, %lld never shown",
                double(ns_per_s) / double(refresh_ns_), static_cast<long long>(shown_twice_),
                static_cast<long long>(never_shown_));
  return d;
}

}  // namespace host
