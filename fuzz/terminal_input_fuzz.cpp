// SPDX-License-Identifier: MIT
// What a terminal sends on stdin, through the key decoder: each input byte is read one time unit
// after the one before, and every fourth byte's time is far later, so that waits run out too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dos/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int64_t timeout = 25;
  host::terminal_key_decoder decoder(timeout);
  std::vector<host::terminal_event> out;
  int64_t now = 0;
  for (size_t i = 0; i < size; ++i) {
    now += i % 4 == 3 ? timeout : 1;
    decoder.expire(now, out);
    decoder.feed(data[i], now, out);
  }
  decoder.flush(out);
  if (decoder.holding()) __builtin_trap();
  for (const host::terminal_event& e : out) {
    // A key is an ASCII code or a scan code, never neither; the driver knows three buttons.
    if (e.kind == host::terminal_event::key && e.typed.ascii == 0 && e.typed.scan == 0)
      __builtin_trap();
    if (e.kind == host::terminal_event::mouse && e.report.buttons > 7) __builtin_trap();
  }
  return 0;
}
