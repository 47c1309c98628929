#pragma once

// The terminal behind standard input while it is a key source.
namespace host {

// Puts the terminal into raw mode (no echo, no line editing, Ctrl-C a key) if stdin is one.
void terminal_enter_raw();

// Puts the terminal back as it was. Safe to call from a signal handler and more than once.
void terminal_restore();

// Reads the keys stdin holds into the keyboard buffer, without waiting.
void stdin_pull_keys();

// Whether stdin can still give keys (not at its end).
bool stdin_open();

void terminal_reset(bool keys_from_stdin);

}  // namespace host
