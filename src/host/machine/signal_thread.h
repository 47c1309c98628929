// SPDX-License-Identifier: MIT
#pragma once

namespace host {

// A signal for the process is taken by any thread that does not block it: a worker's, or one that
// a library started (FFmpeg's encoders, Mesa's rasteriser). Handed on to the program's thread, it
// cuts the program's own sleep or read short, and the handlers' state stays that thread's alone.
void note_the_program_thread();  // on the program's thread, before the handlers are installed
// In a handler: true if `sig` came to another thread and has been sent on to the program's.
bool handed_to_the_program_thread(int sig);

}  // namespace host
