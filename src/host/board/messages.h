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

// A value as a message quotes it: printable, and of a long one (more than shown_value_bytes) only
// its start, then "..." and its size, so that a bad setting of any length is one short line.
constexpr size_t shown_value_bytes = 200;
std::string shown_value(std::string_view text);

}  // namespace host
