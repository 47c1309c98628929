// SPDX-License-Identifier: MIT
#include "intro/seconds.h"

#include <gtest/gtest.h>

#include "board/clock.h"
#include "host/dostime.h"
#include "machine_fixture.h"

using namespace intro;
using host::dots;

namespace {

constexpr dots second = host::dot_clock_hz;
constexpr dots tick = host::pit_counts_per_tick * host::dot_clock_hz / host::pit_hz + 1;
constexpr dots last_tick_of_second_0 = 18 * tick;  // 12:00:00.98; tick 19 shows 12:00:01.04

// Virtual time wait(seks) takes, from a fresh machine moved on to `start` (12:00:00.00 is 0).
dots waited(int16_t seks, dots start) {
  host::power_on(virtual_machine());
  host::clock_wait_until(start);
  intro::wait(seks);
  return host::clock_now() - start;
}

}  // namespace

// The clock moves in ticks of 55 ms, so a wait can miss either end of seks - 1 to seks by a tick.
TEST(seconds, wait_takes_between_seks_less_one_and_seks) {
  struct Case {
    const char* name;
    dots start;
  };
  const Case cases[] = {
      {"second just begun", 0},
      {"mid-second", second / 2},
      {"last tick of the second", last_tick_of_second_0},
  };
  for (const Case& c : cases) {
    for (int16_t seks : {1, 5, 59}) {
      dots t = waited(seks, c.start);
      EXPECT_GT(t, (seks - 1) * second - tick) << c.name << ", wait(" << seks << ")";
      EXPECT_LE(t, seks * second + tick) << c.name << ", wait(" << seks << ")";
    }
  }
  EXPECT_GT(waited(5, 0), 4 * second);
  EXPECT_LE(waited(5, second / 2), 5 * second);
}

TEST(seconds, wait_0_returns_at_once_unless_the_second_changes_under_it) {
  EXPECT_LE(waited(0, second / 2), tick);
  // The two readings fall either side of a second: the loop waits for the same second a minute on.
  dots t = waited(0, last_tick_of_second_0);
  EXPECT_GT(t, 58 * second);
  EXPECT_LE(t, 60 * second);
}

TEST(seconds, seconds_outside_0_to_59_are_taken_modulo_60) {
  struct Case {
    const char* name;
    int16_t seks, like;
  };
  const Case cases[] = {
      {"60 is 0", 60, 0},     {"61 is 1", 61, 1},    {"-1 is 59", -1, 59},
      {"-61 is 59", -61, 59}, {"largest", 32767, 7}, {"most negative", -32768, 52},
  };
  for (const Case& c : cases) {
    dots start = second / 3;
    EXPECT_EQ(waited(c.seks, start), waited(c.like, start)) << c.name;
  }
}

// wait(5L), wait(5u) and the like are this wait, none ambiguous.
TEST(seconds, wait_takes_any_integer_type) {
  dots start = second / 3;
  dots five = waited(5, start);
  auto waited_as = [start](auto seks) {
    host::power_on(virtual_machine());
    host::clock_wait_until(start);
    wait(seks);
    return host::clock_now() - start;
  };
  EXPECT_EQ(waited_as(5), five);
  EXPECT_EQ(waited_as(5L), five);
  EXPECT_EQ(waited_as(5LL), five);
  EXPECT_EQ(waited_as(5u), five);
  EXPECT_EQ(waited_as(5UL), five);
  EXPECT_EQ(waited_as(uint8_t(5)), five);
  EXPECT_EQ(waited_as(char(5)), five);
  EXPECT_EQ(waited_as(65L), five);  // modulo 60
}

TEST(seconds, zeit_holds_the_time_the_wait_ended) {
  host::power_on(virtual_machine());
  host::clock_wait_until(3 * 60 * second + second / 2);  // 12:03:00.50
  intro::wait(7);
  EXPECT_EQ(zeit.ti_hour, 12);
  EXPECT_EQ(zeit.ti_min, 3);
  EXPECT_EQ(zeit.ti_sec, 7);
  EXPECT_LE(zeit.ti_hund, 5);  // the first tick of the second
}
