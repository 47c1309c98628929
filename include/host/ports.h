// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The adapter's I/O ports as a DOS program reaches them with in and out.
//   3C7h (W)   DAC read index: the next three reads of 3C9h return red, green, blue
//   3C8h (W)   DAC write index: the next three writes of 3C9h set red, green, blue
//   3C9h (R/W) DAC data: six bits a component kept; the index moves on after blue
//   3DAh (R)   input status 1: bit 3 set during the vertical retrace (2 of every 449 lines)
// Any other port reads as FFh, as an empty bus does, and ignores writes. Every access but a read
// of 3DAh takes a bus cycle of 1 us, as on an ISA card: 256 palette entries written take about
// 1 ms, a palette fade about 3 ms a pass. A run of 3DAh reads with no other host call between
// them is a program waiting for the retrace: each read sleeps to the next edge of the signal
// (no busy core) and answers as at that edge.
namespace host {

using io_port = uint16_t;

constexpr io_port dac_read_index = 0x3C7;
constexpr io_port dac_write_index = 0x3C8;
constexpr io_port dac_data = 0x3C9;
constexpr io_port input_status_1 = 0x3DA;

constexpr uint8_t status_vretrace = 0x08;

uint8_t inportb(io_port port);
void outportb(io_port port, uint8_t value);

}  // namespace host
