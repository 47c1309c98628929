// SPDX-License-Identifier: MIT
#pragma once

// A console that Windows opened for this program alone (Explorer's double-click, `start`) closes
// as the program ends, with its last words. Where that is so and the program writes to it,
// hold_own_console says so and waits for a key; in a console shared with a shell, or none, or
// with stdout and stderr sent elsewhere, it does nothing. Every Windows program of
// ours holds it at its normal end (it is registered with atexit as the program starts); the
// machine also calls it before an exit that skips the atexit handlers. One source a platform:
// own_console_windows.cpp, own_console_posix.cpp (a terminal's window outlives its programs).
namespace host {

void hold_own_console();

}  // namespace host
