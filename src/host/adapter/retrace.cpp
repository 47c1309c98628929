// SPDX-License-Identifier: MIT
#include "adapter/retrace.h"

#include "board/call_hook.h"
#include "board/resets.h"
#include "host/ports.h"

namespace host {
namespace {

// A run of 3DAh reads with no other host call between them is a program polling the retrace.
// Such a read sleeps to the next edge of the signal and answers as if it took place there.
bool polling = false;
dots polled_at = 0;

}  // namespace

refresh_timing adapter_refresh;

void end_status_polling() { polling = false; }

void retrace_reset(const power_up&) {
  end_status_polling();
  adapter_refresh = {};
}

void set_refresh_period(dots period) {
  int64_t current = refresh_index(clock_now());
  adapter_refresh = {period, refresh_start(current), current};
}

void retime_refresh(dots period, dots next_start) {
  int64_t next = refresh_index(clock_now()) + 1;
  adapter_refresh = {period, next_start, next};
}

uint8_t read_input_status() {
  dots t;
  if (polling) {
    dots base = polled_at;
    dots now = clock_now();
    // After a long stall (the process was stopped), go on from now rather than replay every edge.
    if (now - base >= adapter_refresh.period) base = now;
    t = next_vretrace_edge(base);
    machine_wait_until(t);
  } else {
    t = clock_now();
    frame_tick(t);
  }
  polled_at = t;
  polling = true;
  return in_vretrace(t) ? status_vretrace : 0;
}

}  // namespace host
