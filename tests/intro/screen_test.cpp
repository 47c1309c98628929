// SPDX-License-Identifier: MIT
#include "intro/screen.h"

#include <gtest/gtest.h>

#include "adapter/retrace.h"
#include "board/clock.h"
#include "machine_fixture.h"

using namespace intro;

using screen_test = machine_test;

TEST_F(screen_test, offsets_wrap_at_sixteen_bits) {
  struct Case {
    const char* name;
    int16_t x, y;
    uint16_t offset;
  };
  // The offset is 320 * y + x modulo 65,536. Row 205 gives 65,600 and so lands on 64; y = -1 gives
  // -320 and so 65,216.
  const Case cases[] = {
      {"origin", 0, 0, 0},
      {"last visible", 319, 199, 63999},
      {"x = 320 is the next row", 320, 0, 320},
      {"row 200 is hidden", 0, 200, 64000},
      {"row 204, last hidden row start", 0, 204, 65280},
      {"row 205 wraps to the top", 0, 205, 64},
      {"x = -1 is the end of the row before", -1, 1, 319},
      {"y = -1 wraps to the end of the window", 0, -1, 65216},
      {"large x", 32767, 0, 32767},
      {"most negative", -32768, -32768, uint16_t(-32768 * 321)},
  };
  for (const Case& c : cases) {
    vga();
    putpix(c.x, c.y, 0x1A5);  // only the low byte reaches the screen
    EXPECT_EQ(host::video_window[c.offset], 0xA5) << c.name;
    EXPECT_EQ(getpix(c.x, c.y), 0xA5) << c.name;
  }
}

TEST_F(screen_test, hidden_bytes_keep_what_is_stored) {
  vga();
  putpix(320, 0, 5);
  EXPECT_EQ(getpix(0, 1), 5);
  // Offset 64,000 is the first one past the visible picture. (320, 199) names the same byte, as
  // 199 * 320 + 320 is 64,000 too.
  putpix(0, 200, 5);
  EXPECT_EQ(getpix(320, 199), 5);
  for (size_t o = 0; o < host::visible_bytes; ++o) {
    if (o != 320) {
      ASSERT_EQ(host::video_window[o], 0) << o;
    }
  }
}

TEST_F(screen_test, mode_13h_clears_the_window_and_loads_the_default_palette) {
  vga();
  putpix(100, 100, 9);
  // Row 204 starts at offset 65,280, in the hidden part, so a clear that stopped at the visible
  // bytes would fail the loop below.
  putpix(0, 204, 9);
  pal(0, 10, 20, 30);
  vga();
  for (size_t o = 0; o < host::video_window_size; ++o) ASSERT_EQ(host::video_window[o], 0) << o;
  // Levels are never negative, so a sum of 0 means that all three are 0.
  EXPECT_EQ(getpalr(0) + getpalg(0) + getpalb(0), 0);
  EXPECT_EQ(getpalb(1), 42);
}

TEST_F(screen_test, palette_components_keep_six_bits) {
  // Components are taken modulo 64, not clipped at 63: 225 - 3 * 64 is 33, and the 64 below
  // becomes 0.
  pal(1, 225, 225, 225);
  EXPECT_EQ(getpalr(1), 33);
  EXPECT_EQ(getpalg(1), 33);
  EXPECT_EQ(getpalb(1), 33);
  pal(33, 64, 0, 64);
  EXPECT_EQ(getpalr(33) + getpalg(33) + getpalb(33), 0);
  pal(0x102, 1, 2, 3);  // the low byte of the entry
  EXPECT_EQ(getpalr(2), 1);
  EXPECT_EQ(getpalg(2), 2);
  EXPECT_EQ(getpalb(2), 3);
}

TEST_F(screen_test, waitraytrace_returns_at_the_end_of_a_retrace) {
  using host::refresh_period_dots, host::vsync_dots;
  waitraytrace();  // at t = 0 retrace 0 is in progress
  EXPECT_EQ(host::clock_now(), vsync_dots);
  // The clock now stands at the end of retrace 0, so this call has to sit through the whole of
  // retrace 1 before it returns.
  waitraytrace();
  EXPECT_EQ(host::clock_now(), refresh_period_dots + vsync_dots);
  // Ten dots into retrace 5. The wait must end with this same retrace and not run on to the next.
  host::clock_wait_until(5 * refresh_period_dots + 10);
  getpalr(0);  // some other work, and then a wait called during retrace 5
  waitraytrace();
  EXPECT_EQ(host::clock_now(), 5 * refresh_period_dots + vsync_dots);
}
