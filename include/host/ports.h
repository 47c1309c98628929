// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The adapter's I/O ports as a DOS program reaches them with in and out.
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
