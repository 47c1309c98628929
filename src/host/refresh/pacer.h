// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>
#include <cstdint>

namespace host {

// Keeps a slow screen from holding the program up. The machine presents at most one frame a
// retrace; when presenting takes d, the next frame is presented no sooner than d after the last
// one ended, so the program keeps at least as much time as the presenter takes. d follows the
// lesser of each two frames' costs, at once when it rises and slowly when it falls: one slow
// frame (the window appearing, a busy display) skips nothing, and while presenting takes less
// than half the time between retraces no retrace is skipped.
class present_pacer {
 public:
  // Whether a frame may be presented at `now_ns`; if not, the retrace is counted as skipped.
  bool due(int64_t now_ns) {
    if (now_ns >= next_ns_) return true;
    ++skipped_;
    return false;
  }

  // A frame was presented from `start_ns` to `end_ns`.
  void presented(int64_t start_ns, int64_t end_ns) {
    int64_t took = end_ns - start_ns;
    int64_t sample = std::min(took, last_took_ns_);
    cost_ns_ = sample > cost_ns_ ? sample : cost_ns_ + (sample - cost_ns_) / smoothing;
    last_took_ns_ = took;
    next_ns_ = end_ns + cost_ns_;
  }

  int64_t skipped() const { return skipped_; }

 private:
  static constexpr int64_t smoothing = 4;  // frames to fall most of the way
  int64_t next_ns_ = INT64_MIN;
  int64_t last_took_ns_ = 0, cost_ns_ = 0;
  int64_t skipped_ = 0;
};

}  // namespace host
