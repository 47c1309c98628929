#pragma once
#include <string>

#include "host/settings.h"

// Starting and ending the machine. A program never needs power_on: the first host call starts the
// machine from the INTRO_* environment. Tests call it to start from power-on with settings of their
// own (headless, usually at the virtual clock), as often as they like.
namespace host {

void power_on(const settings& s);

// Ends the program with `status` after the host has tidied up: the dump written, the window
// closed, the terminal restored, every stream flushed (DOS function 4Ch).
[[noreturn]] void dos_exit(int status);

// One line on stderr, "scroller: what", for the user of the program.
void host_error(const std::string& what);

}  // namespace host

namespace host {

// The window's title; a program may set it before its first host call.
extern const char* window_title;

}  // namespace host
