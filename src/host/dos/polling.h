// SPDX-License-Identifier: MIT
#pragma once

// A run of DOS calls with no other host call between them is a program polling: the key test
// (console.cpp) and the clock (dostime.cpp) then let time move on. The machine's call hook ends
// both runs at every other host call.
namespace host {

void end_key_polling();
void end_time_polling();

}  // namespace host
