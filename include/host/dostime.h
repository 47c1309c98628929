// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The DOS clock. DOS keeps the time of day as the BIOS timer's tick count since midnight: the
// 8253 timer's 1,193,182 Hz divided by 65,536, 18.2065 ticks a second, the count wrapping at
// midnight after 1,573,040 ticks. DOS spreads those ticks over the 24 hours, so the hundredths
// move in steps of 5 or 6. At the real clock the count starts from the local time of day, at the
// virtual clock from 12:00:00.00; from there it runs with the machine's clock.
namespace host {

constexpr int64_t pit_hz = 1'193'182;
constexpr int64_t pit_counts_per_tick = 65'536;
constexpr int64_t bios_ticks_per_day = 0x1800B0;
constexpr int64_t hundredths_per_day = 8'640'000;

struct dos_time {
  uint8_t hour;        // CH, 0-23
  uint8_t minutes;     // CL, 0-59
  uint8_t seconds;     // DH, 0-59
  uint8_t hundredths;  // DL, 0-99
};

// DOS function 2Ch: get time. A read that follows another read, with no other host call between
// them, is a program polling the clock: it sleeps until the next tick and answers with its time.
void int21_get_time(dos_time& t);

}  // namespace host
