// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The time of the adapter's I/O ports. Every in and out is a bus cycle, as on the cards these
// programs were written for: an 8-bit ISA I/O cycle (6 clocks of the 8.33 MHz bus, about 0.7 us)
// and its instruction, about 1 us in all. So a palette effect takes as long as it took there, and
// frames are shown while it runs. A read of 3DAh takes none of its own: a run of them is the
// program waiting for the retrace, answered as at the edge the run waits for (retrace.cpp).
namespace host {

constexpr int64_t port_access_ns = 1'000;

// At the real clock the bus time is slept off once this much is owed, or at the next wait.
constexpr int64_t most_owed_ns = 1'000'000;

}  // namespace host
