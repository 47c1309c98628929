// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include "dos/bios_keys.h"

// The BIOS keyboard buffer: 15 keys, each an ASCII code and a scan code. Keys arrive from the
// terminal, the window or the INTRO_KEYS script; a key typed into a full buffer is lost, as the
// BIOS loses it (with a beep).
namespace host {

constexpr int keyboard_buffer_keys = 15;
constexpr uint8_t ascii_ctrl_c = 3;

// A key typed now. Returns false when the buffer is full and the key is lost.
bool keyboard_type(bios_key key);

// A key pressed on a window's or the page's keyboard: typed, unless the keys are scripted, when
// no other key source is read (false then too).
bool keyboard_press(bios_key key);

bool keyboard_waiting();
bool keyboard_full();
bios_key keyboard_front();
bios_key keyboard_take();

// The script: whether it is the key source, its keys typed by the start of retrace `frame` (and,
// while the input is recorded, the keys typed since the last retrace: dos/input_record.h), and
// the frame of its next key (-1 when none is left).
bool keyboard_scripted();
void keyboard_deliver_script(int64_t frame);
int64_t keyboard_next_script_frame();
// Whether typed keys wait for the next retrace to arrive (only while the input is recorded).
bool keyboard_holding();

}  // namespace host
