// SPDX-License-Identifier: MIT
#include <poll.h>
#include <sys/resource.h>
#include <time.h>

#include "board/clock.h"
#include "board/clock_platform.h"

namespace host {

// Reads and sleeps on the same monotonic clock, so a real_ns value plus a span is a valid deadline
// for sleep_until_ns. Waits on input take a span from now instead.
int64_t real_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double cpu_seconds() {
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void sleep_until_ns(int64_t ns) {
  timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
  // EINTR means a signal: return and let the machine handle it.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

bool readable_now(int fd) {
  pollfd p{fd, POLLIN, 0};
  // The zero timeout makes this a look, not a wait; a hang-up also counts, so end of input reads
  // as readable.
  return poll(&p, 1, 0) > 0;
}

void sleep_until_readable(int fd, int64_t wait_ns) {
  timespec ts{time_t(wait_ns / 1'000'000'000), long(wait_ns % 1'000'000'000)};
  pollfd p{fd, POLLIN, 0};
  // With a negative fd no descriptor is passed, which leaves a plain sleep.
  ppoll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, &ts, nullptr);
}

}  // namespace host
