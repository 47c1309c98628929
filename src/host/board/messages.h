// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>

#include "host/program.h"

// What every room says on stderr: host_error (host/program.h) writes "NAME: what", NAME the
// program's own.
namespace host {

// The program's name as it was started (the last part of its path).
const char* program_name();

// `text` as a message may show it: printable UTF-8 as it is, a backslash doubled, every other byte
// (control characters, bytes of no valid sequence) as \xNN, so that no value can drive the
// terminal.
std::string printable(std::string_view text);

}  // namespace host
