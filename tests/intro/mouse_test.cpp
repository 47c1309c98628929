#include "intro/mouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "dos/mouse_device.h"
#include "machine_fixture.h"
#include "intro/screen.h"

using namespace intro;

using mouse_test = machine_test;

TEST_F(mouse_test, finds_the_driver) { EXPECT_EQ(mausan(), 0); }

TEST_F(mouse_test, position_set_is_position_read) {
  mauspos(160, 100);
  EXPECT_EQ(mausx(), 160);
  EXPECT_EQ(mausy(), 100);
}

TEST_F(mouse_test, position_is_clamped_to_the_screen) {
  struct Case {
    const char* name;
    int16_t x, y;
    int16_t read_x, read_y;
  };
  const Case cases[] = {
      {"top left", 0, 0, 0, 0},
      {"bottom right", 319, 199, 319, 199},
      {"left of the screen", -1, 50, 0, 50},
      {"above the screen", 70, -3, 70, 0},
      {"right of the screen", 320, 10, 319, 10},
      {"below the screen", 10, 200, 10, 199},
      {"far out", 1000, 1000, 319, 199},
  };
  for (const Case& c : cases) {
    mauspos(c.x, c.y);
    EXPECT_EQ(mausx(), c.read_x) << c.name;
    EXPECT_EQ(mausy(), c.read_y) << c.name;
  }
}

// Two driver units a column: the odd unit belongs to the column of the even one before it.
TEST_F(mouse_test, column_is_the_driver_unit_halved) {
  for (uint16_t cx : {0, 1, 320, 321, 638, 639}) {
    host::mouse_regs r{host::int33_set_position, 0, cx, 0};
    host::int33(r);
    EXPECT_EQ(mausx(), cx / 2) << "CX " << cx;
  }
}

TEST_F(mouse_test, no_button_is_down_headless) { EXPECT_EQ(maust(), 0); }

TEST_F(mouse_test, reset_centres_and_hides) {
  mauspos(3, 4);
  mausein();
  EXPECT_TRUE(host::mouse_cursor_shown());
  mausan();
  EXPECT_FALSE(host::mouse_cursor_shown());
  EXPECT_EQ(mausx(), 160);
  EXPECT_EQ(mausy(), 100);
  mausein();
  mausaus();
  EXPECT_FALSE(host::mouse_cursor_shown());
}

// The cursor goes over the presented frame; the video window keeps the program's picture.
TEST_F(mouse_test, cursor_never_touches_the_video_window) {
  vga();
  for (size_t i = 0; i < host::video_window_size; ++i) host::video_window[i] = uint8_t(i * 7 + 3);
  std::vector<uint8_t> before(host::video_window, host::video_window + host::video_window_size);
  mausan();
  mausein();
  int64_t presented = host::frames_presented();
  for (int16_t i = 0; i < 20; ++i) {
    mauspos(int16_t(i * 16), int16_t(i * 10));
    waitraytrace();
  }
  EXPECT_GE(host::frames_presented() - presented, 19);
  EXPECT_EQ(std::memcmp(before.data(), host::video_window, before.size()), 0);
}
