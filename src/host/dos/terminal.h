#pragma once

// The terminal behind standard input while it is a key source, and behind standard output while
// the terminal presenter draws the show on it.
namespace host {

// Puts the terminal into raw mode (no echo, no line editing, Ctrl-C a key) if stdin is one.
void terminal_enter_raw();

// Puts the terminal back as it was: the normal screen if the show's screen is up, then the saved
// modes. Safe to call from a signal handler and more than once.
void terminal_restore();

// Called by the terminal presenter when it opens: the alternate screen, cleared, cursor hidden.
void terminal_screen_enter();

// Back to the normal screen with the cursor shown and the colours reset, if the show's screen is
// up. Safe to call from a signal handler and more than once.
void terminal_screen_leave();

// Whether the show's screen is up; a signal handler may have put the normal screen back since.
bool terminal_screen_up();

// Reads the keys stdin holds into the keyboard buffer, without waiting.
void stdin_pull_keys();

// Whether stdin can still give keys (not at its end).
bool stdin_open();

}  // namespace host
