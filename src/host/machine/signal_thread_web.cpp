// SPDX-License-Identifier: MIT
// A page's program has its thread alone.
#include "machine/signal_thread.h"

namespace host {

void note_the_program_thread() {}

bool handed_to_the_program_thread(int) { return false; }

}  // namespace host
