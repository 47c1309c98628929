// SPDX-License-Identifier: MIT
#include "board/clock.h"

#include <algorithm>

#include "board/clock_platform.h"
#include "board/resets.h"

#ifdef __EMSCRIPTEN__
#include "board/clock_web.h"
#endif

namespace host {
namespace {

bool is_virtual = false;
int64_t start_ns = 0;
dots virtual_now = 0;
int64_t spent_carry = 0;  // of the virtual clock's spent time, short of a whole dot (ns * 1,007)

// At the real clock: the time (machine_ns) that the time spent reaches. It runs ahead of the real
// time while the program owes, and may lag it by `spent_slack_ns` at most, so that a sleep that
// wakes late is made good by the next accesses rather than added to the show.
int64_t spent_until_ns = 0;
constexpr int64_t spent_slack_ns = 1'000'000;

// The monotonic time a wait until `until_ns` lasts to, with what is owed paid.
int64_t settle(int64_t until_ns) {
  until_ns = std::max(until_ns, spent_until_ns);
  spent_until_ns = until_ns;
  return until_ns;
}

// Rounded up; divided before multiplying, so that no time up to 2^62 ns overflows on the way.
int64_t dots_to_ns(dots t) {
  return t / ns_per_dot_den * ns_per_dot_num +
         (t % ns_per_dot_den * ns_per_dot_num + ns_per_dot_den - 1) / ns_per_dot_den;
}
dots ns_to_dots(int64_t ns) { return ns * ns_per_dot_den / ns_per_dot_num; }

}  // namespace

void clock_reset(const power_up& p) {
  is_virtual = p.config.clock == clock_kind::virtual_time;
#ifdef __EMSCRIPTEN__
  page_frame_waits(false);
  clock_retraces_at_frames(nullptr);
#endif
  start_ns = machine_ns();
  virtual_now = 0;
  spent_carry = 0;
  spent_until_ns = start_ns;
}

void clock_spend(int64_t ns) {
  if (is_virtual) {
    spent_carry += ns * ns_per_dot_den;
    virtual_now += spent_carry / ns_per_dot_num;
    spent_carry %= ns_per_dot_num;
    return;
  }
  spent_until_ns = std::max(spent_until_ns, machine_ns() - spent_slack_ns) + ns;
}

int64_t clock_owed_ns() {
  return is_virtual ? 0 : std::max<int64_t>(0, spent_until_ns - machine_ns());
}

bool clock_is_virtual() { return is_virtual; }

#ifdef __EMSCRIPTEN__
namespace {
dots (*retrace_after)(dots) = nullptr;
int64_t retrace_ns_after(int64_t ns) {
  return start_ns + dots_to_ns(retrace_after(ns_to_dots(ns - start_ns)));
}
}  // namespace

void clock_retraces_at_frames(dots (*next_retrace_after)(dots t)) {
  retrace_after = next_retrace_after;
  page_retraces_at_frames(next_retrace_after ? retrace_ns_after : nullptr);
}
#endif

int64_t machine_ns() {
#ifdef __EMSCRIPTEN__
  return page_clock_ns();
#else
  return real_ns();
#endif
}

dots clock_now() { return is_virtual ? virtual_now : ns_to_dots(machine_ns() - start_ns); }

void clock_wait_until(dots t) {
  if (is_virtual) {
    if (t > virtual_now) virtual_now = t;
#ifdef __EMSCRIPTEN__
    page_yield_now_and_then();
#endif
    return;
  }
  int64_t target = settle(start_ns + dots_to_ns(t));
#ifdef __EMSCRIPTEN__
  page_sleep_until(target, page_wait_ends_at_frame(target));
#else
  sleep_until_ns(target);
#endif
}

void clock_nap_until(dots t) {
#ifdef __EMSCRIPTEN__
  if (!is_virtual) {
    page_nap_until(settle(start_ns + dots_to_ns(t)));
    return;
  }
#endif
  clock_wait_until(t);
}

void clock_wait_until_readable(int fd, dots t) {
#ifdef __EMSCRIPTEN__
  // A page has no input to wait on: its keys and mouse arrive as events while it sleeps.
  (void)fd;
  clock_wait_until(t);
#else
  if (is_virtual) {
    if (fd < 0 || !readable_now(fd)) clock_wait_until(t);
    return;
  }
  if (clock_owed_ns() > 0) clock_wait_until(clock_now());  // paid first, then the wait for input
  dots now = clock_now();
  if (t <= now) return;
  sleep_until_readable(fd, dots_to_ns(t - now));
#endif
}

}  // namespace host
