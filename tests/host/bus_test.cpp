// SPDX-License-Identifier: MIT
#include "adapter/bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "adapter/retrace.h"
#include "board/clock.h"
#include "host/ports.h"
#include "host/vga.h"
#include "machine/machine.h"
#include "machine/power.h"
#include "machine_fixture.h"

using namespace host;

using bus_test = machine_test;

// Every in and out but a read of 3DAh is a bus cycle of 1 us; at the virtual clock it moves the
// clock, a dot's fraction carried to the next.
TEST_F(bus_test, each_port_access_moves_the_virtual_clock_by_a_bus_cycle) {
  struct access_case {
    const char* name;
    void (*access)();
  };
  const access_case cases[] = {
      {"out 3C8h", [] { outportb(dac_write_index, 1); }},
      {"out 3C9h", [] { outportb(dac_data, 1); }},
      {"in 3C9h", [] { inportb(dac_data); }},
      {"in of an empty port", [] { inportb(0x3C0); }},
  };
  for (const access_case& c : cases) {
    power_on(virtual_machine());
    for (int i = 0; i < 1000; ++i) c.access();
    // 1,000 us of the 25.175 MHz dot clock, to the dot.
    EXPECT_EQ(clock_now(), 1000 * port_access_ns * ns_per_dot_den / ns_per_dot_num) << c.name;
  }
  power_on(virtual_machine());
  for (int i = 0; i < 1000; ++i) inportb(input_status_1);
  EXPECT_EQ(clock_now() % refresh_period_dots % vsync_dots, 0) << "3DAh: always at an edge";
}

// Frames go on while a program does nothing but port accesses: one is presented at every retrace
// its bus time passes, at the virtual clock as at the real one.
TEST(bus_real_clock, frames_are_presented_while_the_ports_are_busy) {
  for (clock_kind clock : {clock_kind::virtual_time, clock_kind::real}) {
    settings s = virtual_machine();
    s.clock = clock;
    power_on(s);
    int10_set_mode(mode_13h);
    int64_t before = frames_presented();
    dots start = clock_now();
    // 42,000 accesses: 42 ms of bus time, three refreshes.
    for (int i = 0; i < 42'000; ++i) outportb(dac_write_index, 0);
    dots spent = clock_now() - start;
    // At the real clock up to a millisecond is forgiven at the start (the bus time may lag the
    // real time by that much, for late wake-ups) and up to one is still owed at the end.
    EXPECT_GE(spent, 42'000 * port_access_ns * ns_per_dot_den / ns_per_dot_num - 2 * 25'175)
        << (clock == clock_kind::real ? "real" : "virtual");
    EXPECT_GE(frames_presented() - before, 2) << (clock == clock_kind::real ? "real" : "virtual");
  }
}

// Time the program spent asleep or held up is no credit for the accesses after it: at the real
// clock they take their bus time from then on.
TEST(bus_real_clock, a_pause_is_no_credit_for_the_accesses_after_it) {
  settings s = virtual_machine();
  s.clock = clock_kind::real;
  power_on(s);
  outportb(dac_write_index, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  dots start = clock_now();
  for (int i = 0; i < 42'000; ++i) outportb(dac_write_index, 0);
  // As above: a millisecond forgiven at the start, one still owed at the end.
  EXPECT_GE(clock_now() - start,
            42'000 * port_access_ns * ns_per_dot_den / ns_per_dot_num - 2 * 25'175);
}
