// SPDX-License-Identifier: MIT
#include "intro/stars.h"

#include <gtest/gtest.h>

#include "host/runtime.h"
#include "intro/screen.h"
#include "machine_fixture.h"

using namespace intro;

using stars_test = machine_test;

TEST_F(stars_test, the_generator_starts_as_the_run_time_does) {
  EXPECT_EQ(host::rand(), 346);
  EXPECT_EQ(host::rand(), 130);
  host::power_on(virtual_machine());
  EXPECT_EQ(host::rand(), 346);  // state 1 again at every start
}

TEST_F(stars_test, initstars_sets_greys_and_the_fixed_field) {
  // The field depends on the generator's state at power-on, so a number drawn before this call
  // would shift it. Star 0 fits the first two numbers, 346 and 130: 346 modulo 319 is 27, and 130
  // is already below 189.
  initstars();
  EXPECT_EQ(starx[0], 27);
  EXPECT_EQ(stary[0], 130);
  EXPECT_EQ(speedy[0], 2);
  for (int e = 1; e <= 3; ++e) {
    // Entries 1 to 3 are the star colours, one for each vertical speed, so a faster star is
    // brighter.
    int grey = e == 1 ? 33 : e == 2 ? 48 : 63;
    EXPECT_EQ(getpalr(int16_t(e)), grey);
    EXPECT_EQ(getpalg(int16_t(e)), grey);
    EXPECT_EQ(getpalb(int16_t(e)), grey);
  }
  for (int st = 0; st < star_count; ++st) {
    EXPECT_LT(starx[st], 319);
    EXPECT_LT(stary[st], 189);
    EXPECT_GE(speedx[st], 1);
    EXPECT_LE(speedx[st], 3);
    EXPECT_GE(speedy[st], 1);
    EXPECT_LE(speedy[st], 3);
  }
}

TEST_F(stars_test, stars_never_show_in_column_319_or_below_row_188) {
  vga();
  initstars();
  for (int pass = 0; pass < 3000; ++pass) {
    setstarsfalldown();
    int lit = 0;
    for (int16_t yy = 0; yy < 200; ++yy)
      for (int16_t xx = 0; xx < 320; ++xx) {
        int16_t v = getpix(xx, yy);
        ASSERT_LE(v, 3) << pass;
        if (v == 0) continue;
        ++lit;
        ASSERT_LT(xx, 319) << "pass " << pass;
        ASSERT_LT(yy, 189) << "pass " << pass;
      }
    // Stars may share a pixel, so fewer can be lit. More than `star_count` would mean that an old
    // position was not erased.
    ASSERT_LE(lit, star_count) << pass;
  }
}

TEST_F(stars_test, a_star_moves_by_its_speed_in_its_colour_and_erases_behind_it) {
  vga();
  initstars();
  // Read before the pass, which changes the arrays. Star 0 goes from (27, 130) to (27, 132) and is
  // drawn in colour 2, its speed.
  int16_t x0 = starx[0], y0 = stary[0], v0 = speedy[0];
  setstarsfalldown();
  EXPECT_EQ(getpix(x0, y0), 0);
  EXPECT_EQ(getpix(x0, int16_t(y0 + v0)), v0);
}

TEST_F(stars_test, a_restarted_star_is_not_shown_at_row_1) {
  vga();
  initstars();
  starx[0] = 100;
  stary[0] = 187;
  speedy[0] = 3;
  putpix(100, 187, 3);
  setstarsfalldown();  // ends at 190: drawn, erased, restarted
  EXPECT_EQ(getpix(100, 190), 0);
  EXPECT_EQ(stary[0], 1);
  // Column and speed are read again after the restart, as they need not be the old ones. The star
  // is first seen one pass later, at row 1 + v.
  int16_t x = starx[0], v = speedy[0];
  EXPECT_EQ(getpix(x, 1), 0);
  setstarsfalldown();
  EXPECT_EQ(getpix(x, 1), 0);
  EXPECT_EQ(getpix(x, int16_t(1 + v)), v);
}
