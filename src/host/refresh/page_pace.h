// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "board/settings.h"

// The page's frames against the browser's refreshes, the page's own display: the browser's
// period measured from its refreshes, and with INTRO_RATE=display the adapter's retraces timed to
// it (the clock passes one retrace start a browser frame, board/clock_web.h); the frames drawn
// again at a refresh that found none new, and those never drawn (a newer came first).
namespace host {

class page_pace {
 public:
  // The picture appears, at the refresh rate kept.
  void start(refresh_rate rate);
  // The picture goes: the refreshes pause with it, and the next gap is no period.
  void pause() { last_refresh_ns_ = 0; }

  // One of the browser's refreshes, at `now_ns` (real time), before it paints.
  void refresh_came(int64_t now_ns);

  // A frame presented in place of one the browser had not drawn yet.
  void frame_replaced() {
    if (drawn_any_) ++never_shown_;
  }
  // The browser draws a frame (`fresh`), or finds none new to draw.
  void frame_painted(bool fresh) {
    if (fresh)
      drawn_any_ = true;
    else if (drawn_any_)
      ++shown_twice_;
  }

  // For the stats line: the browser's rate and the two counts, or nothing before two refreshes.
  std::string counts() const;

 private:
  refresh_rate rate_ = refresh_rate::dos;
  int64_t last_refresh_ns_ = 0, refresh_ns_ = 0;
  int64_t refreshes_ = 0, shown_twice_ = 0, never_shown_ = 0;
  bool drawn_any_ = false;
};

}  // namespace host
