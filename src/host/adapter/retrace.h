// SPDX-License-Identifier: MIT
#pragma once
#include "refresh/refresh.h"

// The retrace as a program polls it: the vertical-retrace bit of input status register 1.
namespace host {

// Input status register 1 (3DAh): called for every read of the port.
uint8_t read_input_status();

// The next read of 3DAh follows another host call, not a read of 3DAh.
void end_status_polling();

}  // namespace host
