// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>

// The operating system's side of the console's output. One source a platform:
// console_out_posix.cpp, console_out_windows.cpp.
namespace host {

// Writes up to `n` bytes of the console's text (UTF-8, or DOS's own bytes) to standard output,
// as write() does: the count written, or -1 with errno (EINTR: a signal came; EPIPE: the reader
// left).
long console_out_write(const char* p, size_t n);

}  // namespace host
