// SPDX-License-Identifier: MIT
#include "board/clock_web.h"

#include <emscripten/emscripten.h>
#include <sys/resource.h>

#include <algorithm>

#include "board/clock.h"

namespace host {
namespace {

// The browser's timers count whole milliseconds and fire a little late: a retrace is seen up
// to a millisecond or so after its edge, which no frame the browser draws can show, and the page
// does not spin a core to meet it.
constexpr int64_t ns_per_ms = 1'000'000;

// At the virtual clock the browser gets a turn after this long of running.
constexpr int64_t turn_after_ns = 12'000'000;

int64_t last_turn_ns = 0;
bool turn_due = false;

// Longest the browser goes without a turn at the real clock, while the program does not wait.
constexpr int64_t starved_after_ns = 50'000'000;

// The monotonic clock is a call out to the browser: at the virtual clock it is read every few
// waits.
constexpr int waits_between_looks = 16;
int waits_unchecked = 0;

// The time handed to the browser, and when the page's program began.
int64_t slept_ns = 0;
const int64_t begun_ns = real_ns();

// While the browser's frames wake the program: how far its clock is behind the monotonic one.
// A wait that ends long after its time (the tab hidden, its frames stopped) leaves the clock no
// further behind than this: the program goes on from there, as after a stall.
bool frame_waits = false;
int64_t behind_ns = 0;
constexpr int64_t most_behind_ns = 100'000'000;
constexpr double latest_wake_ms = 100;  // after the time waited for, should no frame come

// While the browser's frames are the retraces: where the next retrace starts, and whether a frame
// came since the clock passed the last. The clock may run ahead of the monotonic time there
// (behind_ns below 0), by as much as a frame came before its time; the frames' mean period is
// the adapter's, so that stays within a few frames' unevenness. A frame waited for longer than a
// second is a tab that draws none; its timers come once a second anyway.
int64_t (*frame_retrace)(int64_t) = nullptr;
int64_t last_read_ns = 0;  // the clock as last read; 0 until it is
bool frame_pending = false;
int64_t held_since_ns = 0;  // when the clock came to stand still; 0 while it runs
constexpr int64_t most_ahead_ns = 50'000'000;
constexpr int64_t latest_frame_ns = 1'000'000'000;

void sleep_ms(unsigned ms) {
  int64_t before = real_ns();
  emscripten_sleep(ms);
  slept_ns += real_ns() - before;
}

// A turn of the browser's event loop without a timer's delay (a timer chain is held to 4 ms).
EM_ASYNC_JS(void, browser_turn, (), {
  if (!Module.quorvelTurn) {
    var channel = new MessageChannel();
    Module.quorvelTurn = {channel : channel, resume : null};
    channel.port1.onmessage = function() {
      var resume = Module.quorvelTurn.resume;
      Module.quorvelTurn.resume = null;
      resume();
    };
  }
  await new Promise(function(resolve) {
    Module.quorvelTurn.resume = resolve;
    Module.quorvelTurn.channel.port2.postMessage(0);
  });
});

// A sleep that page_wake ends early.
EM_ASYNC_JS(void, page_nap, (unsigned ms), {
  await new Promise(function(resolve) {
    var timer = setTimeout(
        function() {
          Module.quorvelWake = null;
          resolve();
        },
        ms);
    Module.quorvelWake = function() {
      Module.quorvelWake = null;
      clearTimeout(timer);
      resolve();
    };
  });
});

// A sleep that the first of the browser's frames at or after `wait_ms` from now ends (the page's
// frame loop calls Module.quorvelFrameWake.wake), or a timer should no frame come: 1 if a frame
// ended it, 0 if the timer did.
EM_ASYNC_JS(int, page_frame_nap, (double wait_ms, double latest_ms), {
  return await new Promise(function(resolve) {
    var due = {at : performance.now() + wait_ms};
    due.timer = setTimeout(
        function() {
          Module.quorvelFrameWake = null;
          resolve(0);
        },
        latest_ms);
    due.wake = function() {
      Module.quorvelFrameWake = null;
      clearTimeout(due.timer);
      resolve(1);
    };
    Module.quorvelFrameWake = due;
  });
});

EM_JS(void, page_wake_nap, (), {
  if (Module.quorvelWake) Module.quorvelWake();
});

// page_frame_nap from `now` on, the time given to the browser counted: when it woke, and whether
// a frame woke it.
int64_t nap_till_frame(int64_t now, double wait_ms, double latest_ms, bool& by_frame) {
  by_frame = page_frame_nap(wait_ms, latest_ms);
  int64_t woke = real_ns();
  slept_ns += woke - now;
  last_turn_ns = woke;
  return woke;
}

// Out of a way of waiting that may have set the clock behind: it steps up to the monotonic time
// (never back, where it ran ahead).
void clock_steps_up() { behind_ns = std::min<int64_t>(behind_ns, 0); }

}  // namespace

int64_t page_clock_ns() {
  int64_t now = real_ns(), clock = now - behind_ns;
  if (!frame_retrace) return clock;
  // The next retrace by the adapter's timing as it is now (the page retimes it as the browser's
  // period changes).
  int64_t next = frame_retrace(last_read_ns ? last_read_ns : clock);
  if (clock >= next &&
      (frame_pending || (held_since_ns && now - held_since_ns >= latest_frame_ns))) {
    frame_pending = false;
    held_since_ns = 0;
    next = frame_retrace(next);
  }
  if (clock >= next) {
    // Time stands still just short of the retrace until a frame comes.
    behind_ns += clock - (next - 1);
    clock = next - 1;
    if (!held_since_ns) held_since_ns = now;
  }
  last_read_ns = clock;
  return clock;
}

void page_frame_waits(bool on) {
  frame_waits = on;
  if (!on) clock_steps_up();
}

void page_retraces_at_frames(int64_t (*next_retrace_after)(int64_t)) {
  frame_retrace = next_retrace_after;
  last_read_ns = 0;
  frame_pending = false;
  held_since_ns = 0;
  if (!next_retrace_after) clock_steps_up();
}

bool page_wait_ends_at_frame(int64_t ns) {
  return frame_retrace && ns >= frame_retrace(page_clock_ns());
}

void page_frame_came() { frame_pending = true; }

void page_nap_until(int64_t ns) {
  int64_t before = real_ns(), wait = ns + behind_ns - before;
  if (wait > 0) page_nap(unsigned((wait + ns_per_ms - 1) / ns_per_ms));
  last_turn_ns = real_ns();
  slept_ns += last_turn_ns - before;
}

void page_wake() { page_wake_nap(); }

void page_sleep_until(int64_t ns, bool at_frame) {
  int64_t now = real_ns();
  if (at_frame) {
    if (ns <= page_clock_ns()) return;
    double latest_ms = double(ns + behind_ns - now + latest_frame_ns) / double(ns_per_ms);
    bool by_frame;
    int64_t woke = nap_till_frame(now, 0, latest_ms, by_frame);
    if (!by_frame) frame_pending = true;  // a timer stands in for a frame
    behind_ns = std::clamp<int64_t>(woke - ns, -most_ahead_ns, most_behind_ns);
    return;
  }
  if (!frame_waits) {
    int64_t wait = ns + behind_ns - now;
    if (wait > 0) sleep_ms(unsigned((wait + ns_per_ms - 1) / ns_per_ms));
    last_turn_ns = real_ns();
    return;
  }
  if (ns <= now - behind_ns) return;
  if (ns > now) {
    double wait_ms = double(ns - now) / double(ns_per_ms);
    bool by_frame;
    now = nap_till_frame(now, wait_ms, wait_ms + latest_wake_ms, by_frame);
  }
  // The clock reads `ns` now: behind the monotonic time by as long as the wait overran, at
  // most a frame while the frames come; a time already past is caught up with at once.
  behind_ns = std::clamp<int64_t>(now - ns, 0, most_behind_ns);
}

void page_yield_now_and_then() {
  if (turn_due) {
    turn_due = false;
    int64_t before = real_ns();
    browser_turn();
    last_turn_ns = real_ns();
    slept_ns += last_turn_ns - before;
    return;
  }
  if (++waits_unchecked < waits_between_looks) return;
  waits_unchecked = 0;
  // The turn comes at the next wait, so that the frame presented in between is the one drawn.
  turn_due = real_ns() - last_turn_ns >= turn_after_ns;
}

bool page_turn_due() { return !clock_is_virtual() || turn_due; }

void page_yield_if_starved() {
  if (clock_is_virtual()) return;  // there every wait counts towards a turn
  int64_t now = real_ns();
  if (now - last_turn_ns < starved_after_ns) return;
  browser_turn();
  last_turn_ns = real_ns();
  slept_ns += last_turn_ns - now;
}

}  // namespace host

// A page's process has no times of its own: its CPU time is the time it did not give the
// browser, all of it counted as user time.
extern "C" int getrusage(int, struct rusage* usage) {
  *usage = {};
  int64_t busy = host::real_ns() - host::begun_ns - host::slept_ns;
  usage->ru_utime.tv_sec = time_t(busy / 1'000'000'000);
  usage->ru_utime.tv_usec = suseconds_t(busy % 1'000'000'000 / 1000);
  return 0;
}
