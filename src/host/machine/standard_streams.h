// SPDX-License-Identifier: MIT
#pragma once

// The program's standard input, output and error as the operating system hands them over. One
// source a platform: standard_streams_posix.cpp, standard_streams_windows.cpp.
namespace host {

// Makes 0, 1 and 2 usable before anything else is opened: one left closed by the caller would
// be taken by the next file opened (the dump, the GIF, the display's connection), and the
// console would write into that. On Windows they are also set to bytes, not text: a line ends
// in "\n" there as here.
void fill_standard_descriptors();

bool stdout_is_terminal();
bool stderr_is_terminal();

}  // namespace host
