// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "dos/mouse_device.h"
#include "machine_fixture.h"

using namespace host;

using mouse_test = machine_test;

namespace {

// Makes one driver call and returns the registers as int33 leaves them. BX goes in as 0xBBBB, so a
// 0 or a 3 found there afterwards was put there by the driver and not merely left over.
mouse_regs call(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  mouse_regs r{ax, 0xBBBB, cx, dx};
  int33(r);
  return r;
}

}  // namespace

TEST_F(mouse_test, powers_on_centred_with_no_button_down) {
  mouse_regs r = call(int33_get_state);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 100);
  EXPECT_EQ(r.bx, 0);
  EXPECT_FALSE(mouse_cursor_shown());
}

TEST_F(mouse_test, reset_reports_a_driver_with_three_buttons_and_recentres) {
  // Moves the cursor off centre and shows it, so that the reset has both to undo.
  call(int33_set_position, 10, 20);
  call(int33_show_cursor);
  mouse_regs r = call(int33_reset);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);
  EXPECT_FALSE(mouse_cursor_shown());
  r = call(int33_get_state);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 100);
}

TEST_F(mouse_test, set_position_clamps_signed_values_to_the_range) {
  struct Case {
    const char* name;
    uint16_t cx, dx;
    uint16_t x, y;
  };
  // The registers are unsigned but hold signed values: 0xFFFF is -1 and clamps to 0, where an
  // unsigned reading would give 65535 and clamp to 639. The range is 0 to 639 across and 0 to 199
  // down, and an odd column set this way stays odd.
  const Case cases[] = {
      {"inside", 101, 57, 101, 57},
      {"top left corner", 0, 0, 0, 0},
      {"bottom right corner", 639, 199, 639, 199},
      {"one past the right and bottom", 640, 200, 639, 199},
      {"minus one is left and above", 0xFFFF, 0xFFFF, 0, 0},
      {"largest positive", 0x7FFF, 0x7FFF, 639, 199},
      {"most negative", 0x8000, 0x8000, 0, 0},
  };
  for (const Case& c : cases) {
    call(int33_set_position, c.cx, c.dx);
    mouse_regs r = call(int33_get_state);
    EXPECT_EQ(r.cx, c.x) << c.name;
    EXPECT_EQ(r.dx, c.y) << c.name;
    EXPECT_EQ(r.bx, 0) << c.name;  // headless: no device, no button
  }
}

// The driver keeps a cursor level as the real ones do: hidden below 0, shown at 0, never above.
TEST_F(mouse_test, every_hide_needs_a_show_and_shows_do_not_bank) {
  struct Case {
    const char* name;
    const char* calls;  // R reset, S show, H hide
    bool shown;
  };
  // One show is enough after power-on, so the level starts at -1. SHHS then goes 0, -1, -2, -1 and
  // ends hidden; SSH goes 0, 0, -1, as the second show adds nothing; HHRS goes -2, -3, back to -1,
  // then 0 and shown.
  const Case cases[] = {
      {"hidden from power-on", "", false},
      {"one show", "S", true},
      {"show then hide", "SH", false},
      {"two hides need two shows", "SHHS", false},
      {"two hides and two shows", "SHHSS", true},
      {"a second show keeps it shown", "SS", true},
      {"extra shows are not kept: one hide hides", "SSH", false},
      {"many shows, one hide", "SSSH", false},
      {"reset hides", "SR", false},
      {"reset forgets hides", "HHRS", true},
  };
  for (const Case& c : cases) {
    // Powers on anew for each row, or the level left by one row would carry into the next.
    power_on(virtual_machine());
    for (const char* p = c.calls; *p; ++p)
      call(*p == 'R' ? int33_reset : *p == 'S' ? int33_show_cursor : int33_hide_cursor);
    EXPECT_EQ(mouse_cursor_shown(), c.shown) << c.name;
  }
}
