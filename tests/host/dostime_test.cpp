// SPDX-License-Identifier: MIT
#include "host/dostime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "adapter/retrace.h"
#include "board/clock.h"
#include "host/mouse.h"
#include "host/ports.h"
#include "host/vga.h"
#include "machine/machine.h"
#include "machine_fixture.h"

using namespace host;

using dostime_test = machine_test;

namespace {

dos_time read_time() {
  dos_time t;
  int21_get_time(t);
  return t;
}

int64_t hundredths_of_day(const dos_time& t) {
  return ((t.hour * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

// The first dot of the n-th tick after the start, at the virtual clock.
dots tick_dot(int64_t n) { return (n * pit_counts_per_tick * dot_clock_hz + pit_hz - 1) / pit_hz; }

}  // namespace

TEST_F(dostime_test, the_virtual_clock_starts_at_noon) {
  dos_time t = read_time();
  EXPECT_EQ(t.hour, 12);
  EXPECT_EQ(t.minutes, 0);
  EXPECT_EQ(t.seconds, 0);
  EXPECT_EQ(t.hundredths, 0);
  EXPECT_EQ(clock_now(), 0);
}

TEST_F(dostime_test, a_read_that_follows_a_read_waits_for_the_next_tick) {
  read_time();
  dos_time t = read_time();
  EXPECT_EQ(hundredths_of_day(t), 12 * 360'000 + 5);
  EXPECT_EQ(clock_now(), tick_dot(1));
  t = read_time();
  EXPECT_EQ(hundredths_of_day(t), 12 * 360'000 + 10);
  EXPECT_EQ(clock_now(), tick_dot(2));
}

TEST_F(dostime_test, a_read_after_another_host_call_answers_at_once) {
  struct Case {
    const char* name;
    std::function<void()> other_call;
  };
  const Case cases[] = {
      {"DAC port", [] { outportb(dac_write_index, 0); }},
      {"mouse driver",
       [] {
         mouse_regs r{int33_get_state, 0, 0, 0};
         int33(r);
       }},
      {"mode set", [] { int10_set_mode(mode_text); }},
  };
  for (const Case& c : cases) {
    power_on(virtual_machine());
    clock_wait_until(tick_dot(3) + 1000);  // inside tick 3, not on its first dot
    dos_time first = read_time();
    c.other_call();
    dots before = clock_now();
    dos_time second = read_time();
    EXPECT_EQ(hundredths_of_day(second), hundredths_of_day(first)) << c.name;
    EXPECT_EQ(clock_now(), before) << c.name;
  }
}

// From noon through midnight one tick a read: 5 or 6 hundredths each, every field in range, and
// 00:00:00.00 where the BIOS count wraps after 1,573,040 ticks.
TEST_F(dostime_test, ticks_run_through_the_day_and_wrap_at_midnight) {
  dos_time last = read_time();
  int64_t midnight_read = -1;
  const int64_t reads = bios_ticks_per_day / 2 + 100;
  for (int64_t n = 1; n <= reads; ++n) {
    dos_time t = read_time();
    ASSERT_TRUE(t.hour < 24 && t.minutes < 60 && t.seconds < 60 && t.hundredths < 100)
        << "read " << n;
    int64_t step =
        (hundredths_of_day(t) - hundredths_of_day(last) + hundredths_per_day) % hundredths_per_day;
    ASSERT_TRUE(step == 5 || step == 6) << "read " << n << ": step " << step;
    if (hundredths_of_day(t) == 0) {
      EXPECT_EQ(midnight_read, -1) << "midnight twice";
      midnight_read = n;
    }
    last = t;
  }
  EXPECT_EQ(midnight_read, bios_ticks_per_day / 2);
  EXPECT_EQ(clock_now(), tick_dot(reads));
}

TEST_F(dostime_test, frames_go_on_while_a_program_polls_the_clock) {
  int10_set_mode(mode_13h);
  int64_t presented = frames_presented();
  for (int i = 0; i <= 182; ++i) read_time();  // the first at once, then 182 ticks: ten seconds
  EXPECT_EQ(clock_now(), tick_dot(182));
  // Every retrace that started since the mode set (retrace 0 started before it) was presented.
  EXPECT_EQ(frames_presented() - presented, refresh_index(clock_now()));
}

// The BIOS counts 1,573,040 ticks a day, while the timer gives 1,193,182 / 65,536 ticks a second,
// about 1,573,042.7 a day: so the DOS time runs ahead of the local time through the day, as on DOS,
// by at most this many hundredths at `hundredths` past midnight (8 at noon, 15 at 23:53).
int64_t dos_clock_lead(int64_t hundredths) {
  const __int128 timer_ticks_per_day = __int128(86'400) * pit_hz;  // in 1/65,536 ticks
  const __int128 bios = __int128(bios_ticks_per_day) * pit_counts_per_tick;
  return int64_t((hundredths * (timer_ticks_per_day - bios) + bios - 1) / bios);
}

// The DOS time (hundredths) that the tick count at `hundredths` of local time shows.
int64_t dos_reading_at(int64_t hundredths) {
  int64_t tick = int64_t(__int128(hundredths) * pit_hz / (100 * pit_counts_per_tick));
  return tick * hundredths_per_day / bios_ticks_per_day;
}

TEST(dostime_real_clock, the_lead_through_a_day_stays_within_the_tolerance) {
  // Every second of the day: a tick (5 or 6 hundredths) late at most, and never further ahead
  // than the lead, which by the evening is more than two ticks.
  int64_t most_ahead = 0;
  for (int64_t h = 0; h < hundredths_per_day; h += 100) {
    int64_t ahead = dos_reading_at(h) - h;
    ASSERT_GE(ahead, -6) << "at " << h;
    ASSERT_LE(ahead, dos_clock_lead(h)) << "at " << h;
    most_ahead = std::max(most_ahead, ahead);
  }
  EXPECT_GE(most_ahead, 13);
}

TEST(dostime_real_clock, follows_the_local_time_of_day) {
  settings s = virtual_machine();
  s.clock = clock_kind::real;
  power_on(s);
  // The local time to the second before and after the read brackets the DOS clock, however long
  // the read takes on a busy machine; a tick (5 or 6 hundredths) of slack either side, and the
  // lead the DOS clock has gained by then.
  auto local_hundredths = [] {
    std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    return int64_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100);
  };
  int64_t before = local_hundredths();
  dos_time t = read_time();
  int64_t after = local_hundredths() + 100;
  auto since_before = [&](int64_t h) {
    return (h - before + 2 * hundredths_per_day) % hundredths_per_day;
  };
  int64_t at = since_before(hundredths_of_day(t) + 6);
  EXPECT_LE(at, since_before(after) + 12 + dos_clock_lead(after % hundredths_per_day))
      << "DOS clock " << hundredths_of_day(t) << ", local from " << before << " to " << after;

  int64_t step = (hundredths_of_day(read_time()) - hundredths_of_day(t) + hundredths_per_day) %
                 hundredths_per_day;
  EXPECT_TRUE(step == 5 || step == 6) << "step " << step;  // the polling read slept a tick
}
