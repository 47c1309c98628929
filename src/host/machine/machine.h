// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "board/settings.h"

// The machine itself, which wires the rooms together: what a test may ask of a running machine.
// Nothing of the host includes this; the rooms reach the machine through board/call_hook.h.
namespace host {

const settings& machine_settings();

// The 64,000 pixels and the colours of the frame presented last; false before the first.
bool last_presented_frame(const uint8_t*& pixels, const uint32_t*& colours);
int64_t frames_presented();

}  // namespace host
