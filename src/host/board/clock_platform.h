// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The operating system's side of the clock: sleeping on its monotonic clock (real_ns, clock.h)
// and waiting on input. One source a platform: clock_posix.cpp, clock_windows.cpp.
namespace host {

// Sleeps until the monotonic time `ns`; returns early when a signal (or, on Windows, a console
// control event) arrived.
void sleep_until_ns(int64_t ns);

// True when `fd` has input to read (or its end) now.
bool readable_now(int fd);

// Sleeps `wait_ns` or until `fd` (none when negative) is readable, whichever comes first.
void sleep_until_readable(int fd, int64_t wait_ns);

}  // namespace host
