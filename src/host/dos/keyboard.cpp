// SPDX-License-Identifier: MIT
#include "dos/keyboard.h"

#include "board/resets.h"
#include "dos/input_record.h"

namespace host {
namespace {

// Keeps typed keys in a ring, oldest at head, and feeds it from a script when there is one. Script
// keys go in through keyboard_type like the others, so a full buffer loses them too. A reset
// empties the ring and restarts the script.
bios_key ring[keyboard_buffer_keys];
int head = 0, count = 0;

bool scripted = false;
std::vector<scripted_key> script;
size_t next_script = 0;

// While the input is recorded, the keys typed since the last retrace started.
std::vector<bios_key> held;

bool into_buffer(bios_key key) {
  if (count == keyboard_buffer_keys) return false;
  ring[(head + count) % keyboard_buffer_keys] = key;
  ++count;
  return true;
}

// A key that arrives at the start of retrace `frame`, noted in the recording if it is kept.
void arrive(int64_t frame, bios_key key) {
  if (into_buffer(key)) input_record_key(frame, key);
}

}  // namespace

void keyboard_reset(const power_up& p) {
  head = count = 0;
  scripted = p.config.keys_scripted;
  script = p.config.keys;
  next_script = 0;
  held.clear();
}

bool keyboard_type(bios_key key) {
  if (!input_recording()) return into_buffer(key);
  if (held.size() >= size_t(keyboard_buffer_keys)) return false;  // lost, as in a full buffer
  held.push_back(key);
  return true;
}

bool keyboard_press(bios_key key) { return !scripted && keyboard_type(key); }

bool keyboard_waiting() { return count > 0; }

bool keyboard_full() { return count == keyboard_buffer_keys; }

bios_key keyboard_front() { return ring[head]; }

// Needs a waiting key: count is not tested here and would go negative.
bios_key keyboard_take() {
  bios_key k = ring[head];
  head = (head + 1) % keyboard_buffer_keys;
  --count;
  return k;
}

bool keyboard_scripted() { return scripted; }

void keyboard_deliver_script(int64_t frame) {
  while (next_script < script.size() && script[next_script].frame <= frame) {
    const scripted_key& k = script[next_script++];
    arrive(frame, {k.ascii, k.scan});
  }
  for (bios_key k : held) arrive(frame, k);
  held.clear();
}

bool keyboard_holding() { return !held.empty(); }

int64_t keyboard_next_script_frame() {
  return next_script < script.size() ? script[next_script].frame : -1;
}

}  // namespace host
