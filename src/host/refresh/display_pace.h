// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

namespace host {

// A display's refresh period as a presenter tells it: unknown where the display does not say, and
// then taken for the common one.
constexpr int64_t common_display_refresh_ns = 1'000'000'000 / 60;
constexpr int64_t display_rate_unknown = -1;

// The adapter's frames against the refreshes of the display that shows them: which refresh shows
// each frame, the frames no refresh shows (a newer one came first) and the refreshes that show a
// frame again (none came). With `newest_only`, only the frame a refresh will show is drawn: the
// last before it, known because the next frame falls after it.
class display_pace {
 public:
  void start(int64_t display_ns, int64_t adapter_ns, bool newest_only) {
    *this = {};
    display_ns_ = display_ns;
    adapter_ns_ = adapter_ns;
    newest_only_ = newest_only;
  }

  // A frame presented at `now` (ns): whether to draw it.
  bool frame(int64_t now) {
    if (display_ns_ <= 0) return true;
    // The refreshes fall between frames, half a frame from the first, so that a frame a little
    // late or early is still shown by the same refresh.
    if (last_refresh_ < 0) origin_ = now - display_ns_ / 2;
    int64_t refresh = (now - origin_) / display_ns_ + 1;
    if (newest_only_ && (now + adapter_ns_ - origin_) / display_ns_ + 1 == refresh) {
      ++never_shown_;
      return false;
    }
    if (last_refresh_ >= 0) {
      if (refresh == last_refresh_)
        ++never_shown_;
      else
        shown_twice_ += refresh - last_refresh_ - 1;
    }
    last_refresh_ = refresh;
    return true;
  }

  // A gap in the frames (the window hidden): counting starts afresh.
  void pause() { last_refresh_ = -1; }

  int64_t shown_twice() const { return shown_twice_; }
  int64_t never_shown() const { return never_shown_; }
  bool counting() const { return display_ns_ > 0; }
  int64_t display_ns() const { return display_ns_; }

 private:
  int64_t display_ns_ = 0, adapter_ns_ = 0;
  bool newest_only_ = false;
  int64_t origin_ = 0, last_refresh_ = -1;
  int64_t shown_twice_ = 0, never_shown_ = 0;
};

}  // namespace host
