// SPDX-License-Identifier: MIT
#include "refresh/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace host;

namespace {

constexpr int64_t ms = 1'000'000;
constexpr int64_t retrace_ns = 14'268'123;

struct outcome {
  int presented = 0, skipped = 0, busy = 0;  // busy: the retrace came while a frame was presented
  int64_t presenting_ns = 0;
};

// Retraces one period apart; at each the frame is presented if due, the n-th taking costs[n],
// the last of them again and again. A retrace that passes during a presentation is not seen.
outcome run(const std::vector<int64_t>& costs, int retraces) {
  present_pacer p;
  outcome o;
  int64_t busy_until = 0;
  for (int i = 0; i < retraces; ++i) {
    int64_t now = i * retrace_ns;
    if (now < busy_until) {
      ++o.busy;
      continue;
    }
    if (!p.due(now)) continue;
    busy_until = now + costs[std::min(size_t(o.presented), costs.size() - 1)];
    int64_t took = costs[std::min(size_t(o.presented), costs.size() - 1)];
    p.presented(now, now + took);
    o.presenting_ns += took;
    ++o.presented;
  }
  o.skipped = int(p.skipped());
  return o;
}

}  // namespace

TEST(pacer, a_slow_presenter_skips_retraces_and_the_program_keeps_half_the_time) {
  struct Case {
    const char* name;
    std::vector<int64_t> costs;
    int least_presented, most_presented;  // of 700
  };
  const Case cases[] = {
      {"fast: every retrace", {2 * ms}, 700, 700},
      {"just under half a period: every retrace", {7 * ms}, 700, 700},
      {"one slow frame first (the window appears)", {80 * ms, 2 * ms}, 695, 695},
      {"now and then slow", {2 * ms, 12 * ms, 2 * ms, 2 * ms, 12 * ms, 2 * ms, 2 * ms}, 700, 700},
      {"slow, then fast again", {30 * ms, 30 * ms, 30 * ms, 30 * ms, 2 * ms}, 680, 695},
      {"a whole period: every other", {retrace_ns}, 340, 360},
      {"a tenth of a second", {100 * ms}, 40, 60},
      {"a whole second", {1000 * ms}, 5, 6},
  };
  for (const Case& c : cases) {
    outcome o = run(c.costs, 700);
    EXPECT_GE(o.presented, c.least_presented) << c.name;
    EXPECT_LE(o.presented, c.most_presented) << c.name;
    EXPECT_EQ(o.presented + o.skipped + o.busy, 700) << c.name;
    // Past the first frames, presenting never takes more than about half of the time.
    if (c.costs.size() == 1 && c.costs[0] > retrace_ns / 2) {
      EXPECT_LE(o.presenting_ns, 700 * retrace_ns * 65 / 100) << c.name;
    }
  }
}
