// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The machine's time base, counted in ticks of the VGA's 25.175 MHz dot clock since the program
// started. At the real clock it follows the monotonic clock; at the virtual clock it moves only
// when the program waits, jumping straight to the moment it waits for.
namespace host {

using dots = int64_t;

constexpr dots dot_clock_hz = 25'175'000;

// 25.175 MHz: one dot is 40,000 / 1,007 ns exactly.
constexpr int64_t ns_per_dot_num = 40'000;
constexpr int64_t ns_per_dot_den = 1'007;

bool clock_is_virtual();

// Now, in dots since the start.
dots clock_now();

// Waits until `t` (real: sleeps; virtual: moves time on). Returns early, with the time short of
// `t`, only when a signal arrived.
void clock_wait_until(dots t);

// Waits until `t` or until `fd` is readable, whichever comes first (real clock only: at the
// virtual clock the wait returns at once, with time at `t` if fd has nothing).
void clock_wait_until_readable(int fd, dots t);

// Waits until `t` or until input arrives that the wait can see come (a key typed in a page),
// whichever comes first; where input cannot end a wait (natively), as clock_wait_until.
void clock_nap_until(dots t);
#ifdef __EMSCRIPTEN__
constexpr bool input_ends_naps = true;
#else
constexpr bool input_ends_naps = false;
#endif

// Time the program's own work takes on the emulated machine, beyond what the host spends on it: a
// port access takes a bus cycle (adapter/ports.cpp). At the virtual clock time moves on by `ns`
// at once; at the real clock it is owed, and the next wait lasts at least until it is paid.
void clock_spend(int64_t ns);

// The time owed at the real clock (0 at the virtual clock, and after every wait).
int64_t clock_owed_ns();

// Monotonic nanoseconds, for measuring the presentation itself.
int64_t real_ns();

// The monotonic time as the machine's real clock runs: real_ns, but in a page as much as one of
// the browser's frames behind it (clock_web.h). The machine's frames are timed by it.
int64_t machine_ns();

#ifdef __EMSCRIPTEN__
// With INTRO_RATE=display in a page: the browser's frames are the retraces (clock_web.h);
// `next_retrace_after` gives the start of the first retrace after a time. nullptr: off.
void clock_retraces_at_frames(dots (*next_retrace_after)(dots t));
#endif

// The processor time the process has used so far, user and system, in seconds.
double cpu_seconds();

}  // namespace host
