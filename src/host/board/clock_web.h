// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "board/clock.h"

// Waiting in a browser page: the page's one thread belongs to the browser while the program
// waits, so that the page is drawn and its keys and mouse are seen.
namespace host {

// The real clock of a page's program, in real_ns's terms: behind real_ns while the browser's
// frames wake the program (page_frame_waits), as far as the last wait overran.
int64_t page_clock_ns();

// While the picture shows at DOS's rate, a sleeping program wakes at the browser's frames rather
// than at timers of its own: at a frame it runs the retraces that came since, one after another,
// its clock behind the monotonic time by as long as the first of them waited over, and the frame
// then drawn shows the newest. The browser wakes the page at its frames anyway; 70 timers a
// second beside them were as many wake-ups again. Off at power-up.
void page_frame_waits(bool on);

// With INTRO_RATE=display the browser's frames are the adapter's retraces. `next_retrace_after`
// gives the start of the first retrace after a time (both as page_clock_ns counts). The clock
// passes one retrace start for each of the browser's frames: reaching the next before a frame
// came, it stands still just short of it until one does; and a wait that reaches it ends at the
// browser's next frame, the clock then reading the time waited for (ahead of the monotonic time,
// or behind it, as the frame came early or late). Only where no frame comes for a second (a
// hidden tab) does a timer stand in for one. Off (nullptr) at power-up.
void page_retraces_at_frames(int64_t (*next_retrace_after)(int64_t ns));

// Whether a wait until `ns` ends at the browser's next frame.
bool page_wait_ends_at_frame(int64_t ns);

// One of the browser's frames has been drawn (quorvel_web_paint): the frame presented next is
// drawn at the one after.
void page_frame_came();

// Sleeps until the time `ns` (as page_clock_ns counts it); until the browser's next frame
// instead with `at_frame` (page_retraces_at_frames).
void page_sleep_until(int64_t ns, bool at_frame);

// Sleeps until `ns` (as page_clock_ns counts it) or until page_wake, whichever comes first,
// without spinning to the moment: a wait for a key costs the page nothing between its events.
void page_nap_until(int64_t ns);
void page_wake();

// At the virtual clock a wait costs no time: the browser gets its turn now and then instead.
void page_yield_now_and_then();

// Whether the browser gets its turn at the next wait (at the real clock every wait sleeps).
bool page_turn_due();

// A program that runs on without waiting (a key test in a loop) still lets the browser have its
// turn a few times a second, or no key could ever reach it.
void page_yield_if_starved();

}  // namespace host
