// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// Waiting in a browser page: the page's one thread belongs to the browser while the program
// waits, so that the page is drawn and its keys and mouse are seen.
namespace host {

// Sleeps until the monotonic time `ns` (as real_ns counts it).
void page_sleep_until(int64_t ns);

// Sleeps until `ns` or until page_wake, whichever comes first, without spinning to the moment:
// a wait for a key costs the page nothing between its events.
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
