// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "board/settings.h"
#include "machine/power.h"

// Every test starts the machine from power-on: headless, at the virtual clock, with the given
// keys scripted (none by default, so a wait for a key ends the test program with status 3).
inline host::settings virtual_machine(std::vector<host::scripted_key> keys = {}) {
  host::settings s;
  s.display = host::display_kind::headless;
  s.clock = host::clock_kind::virtual_time;
  s.keys_scripted = true;
  s.keys = std::move(keys);
  return s;
}

class machine_test : public ::testing::Test {
 protected:
  void SetUp() override { host::power_on(virtual_machine()); }
};
