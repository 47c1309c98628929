// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <type_traits>

// Waiting whole seconds on the DOS clock.
namespace intro {

// The time of day as DOS's gettime fills it in.
struct dostime {
  uint8_t ti_min;
  uint8_t ti_hour;
  uint8_t ti_hund;  // hundredths of a second, in steps of 5 or 6
  uint8_t ti_sec;
};

// The last time read by wait.
extern dostime zeit;

// Waits until the clock's second is `seks` on from the current one: between seks - 1 and seks
// seconds. If the second changes between its first two readings, wait(0) waits a minute.
// Does nothing else: no timer, no sleep of its own (the host's clock reads let time pass).
void wait(int16_t seks);
// The same for any other integer type (int, long, unsigned, ...), taken modulo 60, so that no
// call is ambiguous and wait(0) means this wait even where <sys/wait.h> declares ::wait(int*):
// the literal's own type is the better match.
template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
inline void wait(Integer seks) {
  wait(static_cast<int16_t>(seks % 60));
}

}  // namespace intro
