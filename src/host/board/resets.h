// SPDX-License-Identifier: MIT
#pragma once
#include "board/settings.h"

// The reset list: the machine's parts and their power-on state. Every part that keeps state has
// its reset declared here and defined in its own room; the machine runs them all, in the order of
// the list in machine/reset_order.cpp, at every start.
namespace host {

struct power_up {
  const settings& config;
  bool program;  // started from the environment by the program itself, not by a test's power_on
};

void vga_reset(const power_up&);
void dac_reset(const power_up&);
void refresh_reset(const power_up&);
void retrace_reset(const power_up&);
void console_reset(const power_up&);
void keyboard_reset(const power_up&);
void input_record_reset(const power_up&);
void terminal_reset(const power_up&);
void mouse_reset(const power_up&);
void runtime_reset(const power_up&);
void dostime_reset(const power_up&);
void clock_reset(const power_up&);

// Runs every reset above.
void reset_parts(const power_up& p);

}  // namespace host
