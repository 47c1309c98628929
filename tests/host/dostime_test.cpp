#include "host/dostime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "board/clock.h"
#include "machine/machine.h"
#include "host/mouse.h"
#include "host/ports.h"
#include "adapter/retrace.h"
#include "host/vga.h"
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
dots tick_dot(int64_t n) {
  return (n * pit_counts_per_tick * dot_clock_hz + pit_hz - 1) / pit_hz;
}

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
      {"mouse driver", [] {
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
    ASSERT_TRUE(t.hour < 24 && t.minutes < 60 && t.seconds < 60 && t.hundredths < 100) << "read " << n;
    int64_t step = (hundredths_of_day(t) - hundredths_of_day(last) + hundredths_per_day) % hundredths_per_day;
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

TEST(dostime_real_clock, follows_the_local_time_of_day) {
  settings s = virtual_machine();
  s.clock = clock_kind::real;
  power_on(s);
  // The local time to the second before and after the read brackets the DOS clock, however long
  // the read takes on a busy machine; a tick (5 or 6 hundredths) of slack either side.
  auto local_hundredths = [] {
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    return int64_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100);
  };
  int64_t before = local_hundredths();
  dos_time t = read_time();
  int64_t after = local_hundredths() + 100;
  auto since_before = [&](int64_t h) { return (h - before + 2 * hundredths_per_day) % hundredths_per_day; };
  int64_t at = since_before(hundredths_of_day(t) + 6);
  EXPECT_LE(at, since_before(after) + 12)
      << "DOS clock " << hundredths_of_day(t) << ", local from " << before << " to " << after;

  int64_t step = (hundredths_of_day(read_time()) - hundredths_of_day(t) + hundredths_per_day) %
                 hundredths_per_day;
  EXPECT_TRUE(step == 5 || step == 6) << "step " << step;  // the polling read slept a tick
}
