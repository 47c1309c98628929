// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/clock.h"
#include "dos/terminal_keys.h"

// The terminal behind standard input while it is a key source, and behind standard output while
// the terminal presenter draws the show on it: its modes and its screen are kept here, with the
// keys, so that every way out (signals included) restores them from one place; the picture drawn
// on it is a presenter's (present/present_terminal.cpp).
namespace host {

// Puts the terminal into raw mode (no echo, no line editing, Ctrl-C a key) if stdin is one.
void terminal_enter_raw();

// Puts the terminal back as it was: the normal screen if the show's screen is up, then the saved
// modes. Safe to call from a signal handler and more than once.
void terminal_restore();

// The saved modes alone, without a byte to the terminal: for a death that cannot wait for output
// to drain. Safe to call from a signal handler.
void terminal_restore_modes();

// Job control. On a stop signal: the terminal as the program found it (the normal screen, the
// cursor, the saved modes), safe in a signal handler. After the program continues: raw again,
// and the show's screen again (cleared) if it was up; the presenter then sends a whole frame.
void terminal_suspend();
void terminal_resume();

// The terminal's writes in progress (of the restore) give up at their next interruption, and
// later ones are not made, until the terminal is taken back (terminal_resume). Safe in a signal
// handler.
void terminal_give_up_writes();

// Called by the terminal presenter when it opens: the alternate screen, cleared, cursor hidden,
// and the mouse reports on while stdin is the terminal. Leaving turns them off again.
void terminal_screen_enter();

// Back to the normal screen with the cursor shown and the colours reset, if the show's screen is
// up. Safe to call from a signal handler and more than once.
void terminal_screen_leave();

// Whether the show's screen is up; a signal handler may have put the normal screen back since.
bool terminal_screen_up();

// Reads the keys stdin holds into the keyboard buffer, without waiting: the terminal's key
// sequences become the BIOS codes of their keys, its mouse reports move the mouse driver's pointer.
void stdin_pull_keys();

// Whether stdin can still give keys (not at its end).
bool stdin_open();

// Whether the start of a key sequence is held back; `until` is when it counts as keys of its own.
bool stdin_holding(dots& until);

// Called by the terminal presenter as it lays the picture out: the cells it covers (from 1), which
// a mouse report's cell is taken within. 0 columns: no picture, reports move nothing.
void terminal_mouse_area(int left, int top, int columns, int rows);

// Whether the terminal's answers to a query come back on stdin: stdin is the terminal, read raw.
bool terminal_answers_on_stdin();

// Sends `query` and reads the answers until one of kind `last_kind` comes or `timeout_ns` passes;
// keys typed meanwhile go to the keyboard buffer. Nothing is sent unless the answers can be read.
std::vector<terminal_event> terminal_ask(const char* query, size_t length, char last_kind,
                                         int64_t timeout_ns);

}  // namespace host
