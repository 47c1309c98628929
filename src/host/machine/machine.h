// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "board/settings.h"

// The machine itself, which wires the rooms together: what a test may ask of a running machine.
// Nothing of the host includes this; the rooms reach the machine through board/call_hook.h.
namespace host {

int64_t frames_presented();

}  // namespace host
