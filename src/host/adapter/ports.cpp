// SPDX-License-Identifier: MIT
#include "host/ports.h"

#include "adapter/bus.h"
#include "adapter/dac.h"
#include "adapter/retrace.h"
#include "board/call_hook.h"

namespace host {
namespace {

void bus_cycle() {
  clock_spend(port_access_ns);
  if (clock_owed_ns() >= most_owed_ns) machine_wait_until(clock_now());
}

}  // namespace

// Ports other than these read as FFh, as an empty bus does, and ignore writes.
uint8_t inportb(io_port port) {
  if (port == input_status_1) {
    ensure_started();
    return read_input_status();
  }
  host_call();
  uint8_t value = port == dac_data ? dac_read_data() : 0xFF;
  bus_cycle();
  return value;
}

void outportb(io_port port, uint8_t value) {
  host_call();
  switch (port) {
    case dac_read_index:
      dac_set_read_index(value);
      break;
    case dac_write_index:
      dac_set_write_index(value);
      break;
    case dac_data:
      dac_write_data(value);
      break;
    default:
      break;
  }
  bus_cycle();
}

}  // namespace host
