// SPDX-License-Identifier: MIT
#include "refresh/display_pace.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

// Runs display_pace over a simulated second of frame times, with no real clock, and compares how
// many frames it said to draw, how many were shown twice and how many were never shown. second_of
// makes the times and gathers the counts for each row of the table. start comes before the first
// frame, as it hands over both intervals and the choice of drawing only the newest.
constexpr int64_t dos_ns = 14'268'003;  // 70.086 Hz
constexpr int64_t hz60_ns = 16'666'667;

struct counted {
  int64_t drawn, twice, never;
};

// A second of frames every `frame_ns` (each `late_ns` off its time, alternately late and early).
counted second_of(int64_t frame_ns, int64_t display_ns, bool newest_only, int64_t late_ns = 0) {
  display_pace pace;
  pace.start(display_ns, frame_ns, newest_only);
  counted c{0, 0, 0};
  // At 14'268'003 ns a frame, n runs from 0 to 70, which makes 71 frames. The 1'000'000 added to
  // each time keeps the first at zero when it comes a millisecond early.
  for (int64_t n = 0; n * frame_ns < 1'000'000'000; ++n)
    c.drawn += pace.frame(1'000'000 + n * frame_ns + (n % 2 ? late_ns : -late_ns));
  c.twice = pace.shown_twice();
  c.never = pace.never_shown();
  return c;
}

}  // namespace

TEST(display_pace, frames_against_refreshes) {
  struct Case {
    const char* name;
    int64_t frame_ns, display_ns;
    bool newest_only;
    int64_t late_ns;
    int64_t drawn, twice, never;  // drawn: within one
  };
  const Case cases[] = {
      // 71 frames onto 60 refreshes: one in seven is never seen, each refresh has a new one.
      {"70 Hz onto 60, every frame drawn", dos_ns, hz60_ns, false, 0, 71, 0, 11},
      {"70 Hz onto 60, only the newest drawn", dos_ns, hz60_ns, true, 0, 60, 0, 11},
      {"the display's own rate, a millisecond of jitter", hz60_ns, hz60_ns, false, 1'000'000, 60, 0,
       0},
      {"a program at half the rate: each frame shown twice", 2 * hz60_ns, hz60_ns, false, 0, 30, 29,
       0},
      {"70 Hz onto a 144 Hz display", dos_ns, 6'944'444, true, 0, 71, 73, 0},
  };
  for (const Case& c : cases) {
    counted got = second_of(c.frame_ns, c.display_ns, c.newest_only, c.late_ns);
    EXPECT_NEAR(got.drawn, c.drawn, 1) << c.name;
    EXPECT_NEAR(got.twice, c.twice, 1) << c.name;
    EXPECT_NEAR(got.never, c.never, 1) << c.name;
  }
}

TEST(display_pace, without_a_display_every_frame_is_drawn_and_nothing_counted) {
  display_pace pace;
  // A display interval of 0 stands for no display, and it overrides newest_only, which is true
  // here.
  pace.start(0, dos_ns, true);
  for (int n = 0; n < 100; ++n) EXPECT_TRUE(pace.frame(n * dos_ns));
  EXPECT_EQ(pace.shown_twice(), 0);
  EXPECT_EQ(pace.never_shown(), 0);
}

// A window opened again (a second mode 13h) counts its own frames only.
TEST(display_pace, a_start_again_counts_afresh) {
  display_pace pace;
  pace.start(hz60_ns, dos_ns, true);
  for (int64_t n = 0; n * dos_ns < 1'000'000'000; ++n) pace.frame(n * dos_ns);
  ASSERT_NEAR(pace.never_shown(), 11, 1);
  pace.start(hz60_ns, hz60_ns, true);
  for (int64_t n = 0; n < 60; ++n) pace.frame(5'000'000'000 + n * hz60_ns);
  EXPECT_EQ(pace.never_shown(), 0);
  EXPECT_EQ(pace.shown_twice(), 0);
}

// A second with the window hidden is no second of frames shown twice.
TEST(display_pace, a_pause_is_not_counted_as_frames_shown_twice) {
  display_pace pace;
  pace.start(hz60_ns, hz60_ns, false);
  for (int64_t n = 0; n < 30; ++n) pace.frame(n * hz60_ns);
  pace.pause();
  for (int64_t n = 90; n < 120; ++n) pace.frame(n * hz60_ns);
  EXPECT_EQ(pace.shown_twice(), 0);
  EXPECT_EQ(pace.never_shown(), 0);
}
