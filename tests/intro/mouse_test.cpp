// SPDX-License-Identifier: MIT
#include "intro/mouse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "adapter/dac.h"
#include "dos/mouse_device.h"
#include "intro/screen.h"
#include "machine/machine.h"
#include "machine/power.h"
#include "machine_fixture.h"
#include "present/cursor.h"
#include "present/presenter.h"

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

namespace {

// A screen that keeps what the window would show of every frame: the frame composed for
// presentation, with the cursor, and where the cursor was.
struct shown_frame {
  std::vector<uint32_t> pixels;
  uint16_t x, y;
};

class recording_screen final : public host::presenter {
 public:
  explicit recording_screen(std::vector<shown_frame>& frames) : frames_(frames) {}
  bool open(std::string&) override { return true; }
  void present(const uint8_t* pixels, const uint32_t* colours) override {
    shown_frame f{std::vector<uint32_t>(host::visible_bytes), host::mouse_x(), host::mouse_y()};
    host::compose_frame(pixels, colours, f.pixels.data());
    frames_.push_back(std::move(f));
  }
  void pump() override {}
  void close() override {}
  bool is_key_source() const override { return false; }

 private:
  std::vector<shown_frame>& frames_;
};

}  // namespace

// The cursor goes over the presented frame, where the mouse is; the video window keeps the
// program's picture.
TEST_F(mouse_test, cursor_never_touches_the_video_window) {
  std::vector<shown_frame> frames;
  host::power_on(virtual_machine(), std::make_unique<recording_screen>(frames));
  vga();
  for (size_t i = 0; i < host::video_window_size; ++i) host::video_window[i] = uint8_t(i * 7 + 3);
  std::vector<uint8_t> before(host::video_window, host::video_window + host::video_window_size);
  mausan();
  mausein();
  for (int16_t i = 0; i < 20; ++i) {
    mauspos(int16_t(i * 16), int16_t(i * 10));
    waitraytrace();
  }
  EXPECT_EQ(std::memcmp(before.data(), host::video_window, before.size()), 0);

  uint32_t colours[256];
  host::dac_colours(colours);
  int with_cursor = 0;
  for (const shown_frame& f : frames) {
    int column = f.x / 2, row = f.y;
    size_t tip = size_t(row * host::screen_width + column);
    ASSERT_EQ(f.pixels[tip], host::cursor_edge) << "cursor at " << column << "," << row;
    ++with_cursor;
    // Away from the arrow the frame is the video window through the palette.
    size_t away = size_t(((row + 100) % host::screen_height) * host::screen_width + column);
    EXPECT_EQ(f.pixels[away], colours[before[away]]) << "cursor at " << column << "," << row;
    int changed = 0;
    for (size_t i = 0; i < host::visible_bytes; ++i) changed += f.pixels[i] != colours[before[i]];
    EXPECT_GT(changed, 20);
    EXPECT_LT(changed, 17 * 11);  // the arrow's cells and nothing else
  }
  EXPECT_GE(with_cursor, 19);
  host::power_on(virtual_machine());  // the recording screen goes before `frames` does
}
