// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// The program's own dealings with the machine: ending it (DOS function 4Ch), a word to its user,
// and the name its window bears.
namespace host {

// Ends the program with `status` after the host has tidied up: the dump written, the window
// closed, the terminal restored, every stream flushed. A program that ends before its first
// host call never opens a window.
[[noreturn]] void dos_exit(int status);

// One line on stderr, "PROGRAM: what", for the user of the program.
void host_error(const std::string& what);

// The title of the show's window (the executable's name if never called). Takes effect at the
// next window that opens; call it before the first host call to name the first one.
void set_window_title(const char* title);

}  // namespace host
