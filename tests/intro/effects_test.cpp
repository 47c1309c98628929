// SPDX-License-Identifier: MIT
// Screen effects, checked over the whole 64 KiB window, hidden bytes included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/vga.h"
#include "intro.h"
#include "machine/power.h"

namespace {

constexpr int window = int(host::video_window_size);
constexpr int visible = int(host::visible_bytes);
constexpr int row = 320;
constexpr int16_t ink = 200;  // never in the pattern, so that every pixel drawn shows

::testing::AssertionResult window_holds(const uint8_t* want) {
  // The lowest differing offset is kept in first, which stays -1 only while wrong is 0, so the
  // failure message never indexes with -1.
  int wrong = 0, first = -1;
  for (int o = 0; o < window; ++o) {
    if (host::video_window[o] != want[o]) {
      if (first < 0) first = o;
      ++wrong;
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " bytes differ, the first at offset " << first << ": "
         << int(host::video_window[first]) << ", want " << int(want[first]);
}

// Every byte of the window, the hidden ones too, holds a scrambled value below 128.
class screen_effects : public ::testing::Test {
 protected:
  void SetUp() override {
    host::settings s;
    s.clock = host::clock_kind::virtual_time;
    host::power_on(s);
    // The product wraps at 32 bits and the shift keeps its top seven, 0 to 127: offset 1 gives 79
    // and offset 2 gives 30, so a picture moved by one byte shows too.
    for (int o = 0; o < window; ++o) before[o] = uint8_t((uint32_t(o) * 2654435761u) >> 25);
    std::memcpy(host::video_window, before, sizeof before);
  }

  uint8_t before[window];
};

TEST_F(screen_effects, fillscreen_fills_the_visible_bytes_only) {
  intro::fillscreen(ink);
  uint8_t want[window];
  std::memcpy(want, before, sizeof want);
  // The hidden bytes keep the pattern, so a fill that runs one byte too far fails.
  std::memset(want, ink, visible);
  EXPECT_TRUE(window_holds(want));
}

TEST_F(screen_effects, flowawaypic_leaves_row_zero_in_every_row_down_to_row_200) {
  intro::flowawaypic();
  uint8_t want[window];
  std::memcpy(want, before, sizeof want);
  // One row more than the screen shows: row 200 starts at the first hidden byte and is overwritten
  // too, while row 201 onwards keeps the pattern.
  for (int o = 0; o < visible + row; ++o) want[o] = before[o % row];
  EXPECT_TRUE(window_holds(want));
}

TEST_F(screen_effects, swappic_turns_the_picture_and_back) {
  intro::swappic();
  uint8_t want[window];
  std::memcpy(want, before, sizeof want);
  // Reading the bytes backwards turns the picture by 180 degrees, the first pixel trading places
  // with the last, so a second turn must restore the start.
  for (int o = 0; o < visible; ++o) want[o] = before[visible - 1 - o];
  EXPECT_TRUE(window_holds(want));

  intro::swappic();
  EXPECT_TRUE(window_holds(before));
}

TEST_F(screen_effects, box_sets_exactly_its_pixels) {
  struct row_case {
    const char* name;
    int16_t x1, y1, x2, y2;
    std::vector<int> offsets;
  };
  // An offset is y * 320 + x cut to 16 bits: row 205 starts at 65600, which lands on 64. An end
  // below its start draws nothing, hence the empty lists.
  const row_case cases[] = {
      {"one pixel", 10, 20, 10, 20, {20 * row + 10}},
      {"x ends reversed", 11, 20, 10, 20, {}},
      {"y ends reversed", 10, 21, 10, 20, {}},
      // Rows 5 and 6 each run from x 318 into the next row's first two bytes.
      {"past x 319", 318, 5, 321, 6, {1918, 1919, 1920, 1921, 2238, 2239, 2240, 2241}},
      {"past the window's end to its start", 0, 204, 1, 205, {65280, 65281, 64, 65}},
      {"x -1 is the window's last byte", -1, 0, -1, 0, {65535}},
  };
  for (const row_case& c : cases) {
    // Start again from the pattern, or the pixels of the case before would count as wrong.
    std::memcpy(host::video_window, before, sizeof before);
    intro::box(c.x1, c.y1, c.x2, c.y2, ink);
    uint8_t want[window];
    std::memcpy(want, before, sizeof want);
    for (int o : c.offsets) want[o] = uint8_t(ink);
    EXPECT_TRUE(window_holds(want)) << c.name;
  }
}

}  // namespace
