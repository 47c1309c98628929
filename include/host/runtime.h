// SPDX-License-Identifier: MIT
#pragma once

// What a DOS compiler's run-time library gives a program beyond DOS itself.
namespace host {

constexpr int rand_max = 0x7FFF;

// The run-time's pseudo-random generator: a 32-bit state, 1 at program start (never seeded by
// the intro); each draw sets state = state * 22,695,477 + 1 and returns bits 16-30.
int rand();

// The folder the program's executable lives in, without a trailing slash ("" if unknown).
const char* program_directory();

}  // namespace host
