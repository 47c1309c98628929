// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include "board/settings.h"
#include "host/program.h"

// Starting the machine. A program never needs power_on: the first host call starts the machine
// from the INTRO_* environment. Tests call it to start from power-on with settings of their own
// (headless, usually at the virtual clock), as often as they like.
namespace host {

class presenter;

void power_on(const settings& s);
// The same, with the frames going to `screen` rather than nowhere (headless).
void power_on(const settings& s, std::unique_ptr<presenter> screen);

}  // namespace host
