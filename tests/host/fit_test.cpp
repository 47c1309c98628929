// SPDX-License-Identifier: MIT
#include "picture/fit.h"

#include <gtest/gtest.h>

using namespace host;

// The largest 4:3 box, centred: bars split evenly left and right in a wide area, above and below
// in a tall one, the odd unit to the right or below.
TEST(fit_4_3, is_the_largest_4_3_box_centred_in_the_area) {
  struct fit_case {
    const char* name;
    int w, h;
    box expected;
  };
  const fit_case cases[] = {
      {"exactly 4:3", 1280, 960, {0, 0, 1280, 960}},
      {"wide: bars left and right", 1920, 1080, {240, 0, 1440, 1080}},
      {"tall: bars above and below", 960, 1280, {0, 280, 960, 720}},
      {"tall by an odd amount", 640, 481, {0, 0, 640, 480}},
      {"tall, odd bars", 640, 483, {0, 1, 640, 480}},
      {"wide, odd bars", 643, 480, {1, 0, 640, 480}},
      {"a phone upright", 390, 844, {0, 276, 390, 292}},
      {"not a whole 4:3", 1001, 1000, {0, 125, 1001, 750}},
      {"one unit", 1, 1, {0, 0, 1, 0}},
      {"nothing", 0, 0, {0, 0, 0, 0}},
  };
  for (const fit_case& c : cases) {
    box b = fit_4_3(c.w, c.h);
    EXPECT_EQ(b.x, c.expected.x) << c.name;
    EXPECT_EQ(b.y, c.expected.y) << c.name;
    EXPECT_EQ(b.w, c.expected.w) << c.name;
    EXPECT_EQ(b.h, c.expected.h) << c.name;
    // Within the area, and no wider or taller than 4:3 allows.
    EXPECT_LE(b.x + b.w, c.w) << c.name;
    EXPECT_LE(b.y + b.h, c.h) << c.name;
    EXPECT_LE(b.w * 3, b.h * 4 + 3) << c.name;
    EXPECT_LE(b.h * 4, b.w * 3) << c.name;
  }
}
