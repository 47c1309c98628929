// SPDX-License-Identifier: MIT
// Windows' side of the clock: the performance counter for the time, a waitable timer for the
// sleeps (a high-resolution one where Windows has it, else the system's timer at 1 ms), and an
// event that a console control handler sets to end a sleep early, as a signal does on Linux.
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "board/clock.h"
#include "board/clock_platform.h"
#include "board/wake.h"

namespace host {
namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

int64_t counter_hz() {
  static const int64_t hz = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return int64_t(f.QuadPart);
  }();
  return hz;
}

HANDLE timer() {
  static const HANDLE t = [] {
    HANDLE h = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                      TIMER_ALL_ACCESS);
    if (!h) {
      // Older Windows: the ordinary timer, with the system's tick made 1 ms for this process.
      timeBeginPeriod(1);
      h = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    return h;
  }();
  return t;
}

HANDLE wake_event() {
  static const HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return e;
}

// Waits on the timer set `wait_ns` ahead, the wake event and `also` (if any).
void wait_for(int64_t wait_ns, HANDLE also) {
  if (wait_ns <= 0) return;
  LARGE_INTEGER due;
  due.QuadPart = -((wait_ns + 99) / 100);  // relative, in 100 ns units
  HANDLE t = timer();
  HANDLE handles[3] = {t, wake_event(), also};
  DWORD count = also ? 3 : 2;
  if (t && SetWaitableTimer(t, &due, 0, nullptr, nullptr, FALSE)) {
    WaitForMultipleObjects(count, handles, FALSE, INFINITE);
    CancelWaitableTimer(t);
  } else {
    WaitForMultipleObjects(count - 1, handles + 1, FALSE, DWORD((wait_ns + 999'999) / 1'000'000));
  }
}

HANDLE handle_of(int fd) { return fd >= 0 ? HANDLE(_get_osfhandle(fd)) : nullptr; }

}  // namespace

int64_t real_ns() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  int64_t hz = counter_hz();
  return c.QuadPart / hz * 1'000'000'000 + c.QuadPart % hz * 1'000'000'000 / hz;
}

double cpu_seconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return double(uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

void wake_sleeper() { SetEvent(wake_event()); }

void sleep_until_ns(int64_t ns) {
  if (WaitForSingleObject(wake_event(), 0) == WAIT_OBJECT_0) return;
  wait_for(ns - real_ns(), nullptr);
}

bool readable_now(int fd) {
  HANDLE h = handle_of(fd);
  if (!h || h == INVALID_HANDLE_VALUE) return false;
  switch (GetFileType(h)) {
    case FILE_TYPE_PIPE: {
      DWORD bytes = 0;
      // A pipe whose writer left is readable too: the read finds its end.
      return !PeekNamedPipe(h, nullptr, 0, nullptr, &bytes, nullptr) || bytes > 0;
    }
    case FILE_TYPE_CHAR: {
      DWORD events = 0;
      return GetNumberOfConsoleInputEvents(h, &events) ? events > 0 : true;
    }
    default:
      return true;  // a file: a read never waits
  }
}

void sleep_until_readable(int fd, int64_t wait_ns) {
  HANDLE h = handle_of(fd);
  if (fd >= 0 && readable_now(fd)) return;
  if (WaitForSingleObject(wake_event(), 0) == WAIT_OBJECT_0) return;
  // A console's handle is signalled while it holds input; a pipe's is not waitable, so it is
  // looked at again after each millisecond.
  if (h && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR) {
    wait_for(wait_ns, h);
    return;
  }
  int64_t end = real_ns() + wait_ns;
  for (int64_t left = wait_ns; left > 0; left = end - real_ns()) {
    wait_for(std::min<int64_t>(left, 1'000'000), nullptr);
    if ((fd >= 0 && readable_now(fd)) || WaitForSingleObject(wake_event(), 0) == WAIT_OBJECT_0)
      return;
  }
}

}  // namespace host
