// SPDX-License-Identifier: MIT
#pragma once
#include "board/clock.h"

// The call hook: every room's entry from the program passes through here, and every wait of the
// host's. The machine room at the top answers these calls (machine/machine.cpp); the rooms call
// them without seeing what the machine is made of, as a card on the bus sees only the bus.
namespace host {

// Starts the machine from the INTRO_* environment unless it runs already.
void ensure_started();

// Called at the top of every host call other than a read of 3DAh: starts the machine on the first
// call, ends a run of status reads, acts on a pending signal and presents the frames that are due.
void host_call();

// The one way the host's parts wait: until `t` (or until `fd` is readable, if given), then the
// signals that came meanwhile are acted on and the frames that fell due are presented.
void machine_wait_until(dots t, int fd = -1);

// As machine_wait_until, but input that can end a wait where it comes (a key typed in a page)
// ends it early: for a wait with nothing else to do.
void machine_nap_until(dots t);

// Presents the frame of the retrace that started last, if that has not been done, and hands out
// the keys and window events due by `t`.
void frame_tick(dots t);

// Acts on SIGINT, SIGTERM or SIGHUP received since the last look: tidies up, then dies of it.
void check_signals();

}  // namespace host
