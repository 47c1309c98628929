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

namespace {

// Mouse reports back to back, as a terminal sends them while the pointer moves, the reads cut
// wherever a block ends; past `readable_to` nothing more is there.
const std::string report = "\x1b[<35;59;19M";
std::string stream;
size_t read_at = 0, readable_to = 0;

long reports(unsigned char* to, size_t most) {
  if (read_at >= readable_to) return -1;
  size_t n = std::min(most, readable_to - read_at);
  std::memcpy(to, stream.data() + read_at, n);
  read_at += n;
  return long(n);
}

int keys_typed = 0, moves = 0;
void counted(std::vector<terminal_event>& events) {
  for (const terminal_event& e : events) (e.kind == terminal_event::key ? keys_typed : moves) += 1;
  events.clear();
}

}  // namespace

// A report that has arrived whole is never split into keys: the blocks a call end inside one,
// and the program is stopped or busy (far past a sequence's time) before its next look. Only a
// sequence whose rest was not there when stdin was seen empty is given up.
TEST_F(stdin_bytes_test, a_report_cut_by_the_blocks_a_call_is_read_whole_after_a_stop) {
  stream.clear();
  while (stream.size() < 20 * 4096) stream.append(report);
  const size_t whole = stream.size() / report.size();
  read_at = 0;
  readable_to = stream.size();
  keys_typed = moves = 0;
  stdin_bytes input;
  dots now = 0;
  const dots stop = 4 * key_sequence_timeout;  // SIGSTOP and SIGCONT, or a CPU hog
  while (read_at < readable_to || input.decoder().holding()) {
    input.pull(now, reports, counted);
    input.expire(now, counted);
    now += stop;
    if (now > 100 * stop) break;
  }
  EXPECT_EQ(keys_typed, 0);
  EXPECT_EQ(size_t(moves), whole);

  // An Esc alone, stdin seen empty after it: past its time it is the Esc key.
  stream.assign(1, '\x1b');
  read_at = 0;
  readable_to = 1;
  input.pull(now, reports, counted);
  input.expire(now + key_sequence_timeout, counted);
  EXPECT_EQ(keys_typed, 1);
}
