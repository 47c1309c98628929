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

void end_status_polling() { polling = false; }

void retrace_reset(const power_up&) { end_status_polling(); }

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
