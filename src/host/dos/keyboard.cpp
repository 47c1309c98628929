// SPDX-License-Identifier: MIT
#include "dos/keyboard.h"

#include "board/resets.h"

namespace host {
namespace {

bios_key ring[keyboard_buffer_keys];
int head = 0, count = 0;

bool scripted = false;
std::vector<scripted_key> script;
size_t next_script = 0;

}  // namespace

void keyboard_reset(const power_up& p) {
  head = count = 0;
  scripted = p.config.keys_scripted;
  script = p.config.keys;
  next_script = 0;
}

bool keyboard_type(bios_key key) {
  if (count == keyboard_buffer_keys) return false;
  ring[(head + count) % keyboard_buffer_keys] = key;
  ++count;
  return true;
}

bool keyboard_press(bios_key key) { return !scripted && keyboard_type(key); }

bool keyboard_waiting() { return count > 0; }

bool keyboard_full() { return count == keyboard_buffer_keys; }

bios_key keyboard_front() { return ring[head]; }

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
    keyboard_type({k.ascii, k.scan});
  }
}

int64_t keyboard_next_script_frame() {
  return next_script < script.size() ? script[next_script].frame : -1;
}

}  // namespace host
