// SPDX-License-Identifier: MIT
#include "dos/stdin_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine_fixture.h"

using namespace host;

using stdin_bytes_test = machine_test;

namespace {

int reads = 0;

// Standard input that always holds more: mouse reports by the ten thousand, say. After a hundred
// reads in one call it says nothing is there, so that a call without a bound still ends.
long endless(unsigned char* to, size_t most) {
  if (++reads > 100) return -1;
  std::memset(to, 'a', most);
  return long(most);
}

void dropped(std::vector<terminal_event>& events) { events.clear(); }

}  // namespace

// A flood of input never holds the program up: a few blocks a call, the rest left with the system.
TEST_F(stdin_bytes_test, a_call_reads_a_few_blocks_however_much_is_waiting) {
  stdin_bytes input;
  for (int call = 0; call < 3; ++call) {
    reads = 0;
    input.pull(0, endless, dropped);
    EXPECT_EQ(reads, 4) << "call " << call;
  }
  EXPECT_FALSE(input.at_end());
}
