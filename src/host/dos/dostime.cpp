// SPDX-License-Identifier: MIT
#include "host/dostime.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "board/call_hook.h"
#include "board/clock.h"
#include "board/resets.h"
#include "dos/polling.h"
#include "refresh/refresh.h"

namespace host {
namespace {

// The tick count is reckoned in phase units: pit_hz of them a dot, tick_units of them a tick.
using phase = __int128;
constexpr phase tick_units = phase(pit_counts_per_tick) * dot_clock_hz;
constexpr int64_t noon_ticks =
    bios_ticks_per_day / 2;  // 12:00:00.00, where the virtual clock starts
constexpr int64_t ns_per_s = 1'000'000'000;

bool polling = false;
phase origin = 0;  // the phase at dot 0

phase floor_div(phase a, phase b) { return a / b - (a % b < 0 ? 1 : 0); }

int64_t tick_at(dots t) { return int64_t(floor_div(phase(t) * pit_hz + origin, tick_units)); }

// The first dot of tick `k`.
dots tick_start(int64_t k) { return dots(-floor_div(origin - phase(k) * tick_units, pit_hz)); }

// Sets the count from the time of day, as the BIOS does from the real-time clock at boot.
void set_from_time_of_day() {
  if (clock_is_virtual()) {
    origin = phase(noon_ticks) * tick_units;
    return;
  }
  auto wall = std::chrono::system_clock::now().time_since_epoch();
  dots now = clock_now();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wall);
  std::time_t t = std::time_t(seconds.count());
  const std::tm local = *std::localtime(&t);  // one thread: its static result is ours
  phase ns = phase(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * ns_per_s +
             std::chrono::duration_cast<std::chrono::nanoseconds>(wall - seconds).count();
  origin = ns * dot_clock_hz * pit_hz / ns_per_s - phase(now) * pit_hz;
}

// Waits until `t` a refresh at a time, so that frames go on being presented and window events
// taken while the program polls the clock.
void sleep_until(dots t) {
  for (dots now = clock_now(); now < t; now = clock_now()) {
    dots step = std::min(t, next_refresh_start(now));
    machine_wait_until(step);
  }
}

dos_time time_of_tick(int64_t tick) {
  int64_t k = tick % bios_ticks_per_day;
  if (k < 0) k += bios_ticks_per_day;
  int64_t hund = k * hundredths_per_day / bios_ticks_per_day;
  return {uint8_t(hund / 360'000), uint8_t(hund / 6'000 % 60), uint8_t(hund / 100 % 60),
          uint8_t(hund % 100)};
}

}  // namespace

void end_time_polling() { polling = false; }

void dostime_reset(const power_up&) { end_time_polling(); }

void int21_get_time(dos_time& t) {
  bool follows_read = polling;  // host_call ends the run, so look first
  host_call();
  int64_t tick;
  if (follows_read) {
    tick = tick_at(clock_now()) + 1;
    sleep_until(tick_start(tick));
  } else {
    set_from_time_of_day();
    tick = tick_at(clock_now());
  }
  polling = true;
  t = time_of_tick(tick);
}

}  // namespace host
