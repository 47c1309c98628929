#include "host/retrace.h"

#include "host/machine.h"
#include "host/ports.h"

namespace host {
namespace {

// A run of 3DAh reads with no other host call between them is a program polling the retrace.
// Such a read sleeps to the next edge of the signal and answers as if it took place there.
bool polling = false;
dots polled_at = 0;

}  // namespace

void end_status_polling() { polling = false; }

uint8_t read_input_status() {
  dots t;
  if (polling) {
    dots base = polled_at;
    dots now = clock_now();
    // After a long stall (the process was stopped), go on from now rather than replay every edge.
    if (now - base >= refresh_period_dots) base = now;
    t = next_vretrace_edge(base);
    clock_wait_until(t);
    check_signals();
  } else {
    t = clock_now();
  }
  polled_at = t;
  polling = true;
  frame_tick(t);
  return in_vretrace(t) ? status_vretrace : 0;
}

}  // namespace host
