// SPDX-License-Identifier: MIT
// The floor for a headless show's CPU at the real clock: a loop that only sleeps to the same
// edges a retrace-polling program waits for, the start and the end of each vertical retrace.
//   edge_sleep SECONDS
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr long ns_per_second = 1'000'000'000;
constexpr long refresh_ns = 14'268'123;  // 800 x 449 dots at 25.175 MHz
constexpr long vsync_ns = 63'555;        // 2 lines of 800 dots

void sleep_until(timespec& at, long step_ns) {
  at.tv_nsec += step_ns;
  if (at.tv_nsec >= ns_per_second) {
    at.tv_nsec -= ns_per_second;
    ++at.tv_sec;
  }
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: edge_sleep SECONDS\n");
    return 2;
  }
  long refreshes = long(std::atof(argv[1]) * double(ns_per_second) / double(refresh_ns));
  timespec at;
  clock_gettime(CLOCK_MONOTONIC, &at);
  for (long r = 0; r < refreshes; ++r) {
    sleep_until(at, refresh_ns - vsync_ns);  // the retrace starts
    sleep_until(at, vsync_ns);               // and ends
  }
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  double cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
               double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  std::printf("edge_sleep: refreshes %ld, cpu %.3f s\n", refreshes, cpu);
  return 0;
}
