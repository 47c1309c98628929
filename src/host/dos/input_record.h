// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "dos/bios_keys.h"

// The input of a run as it reached the program (INTRO_RECORD_INPUT): every key and every change
// of the mouse, stamped with the retrace at whose start it arrived, in the forms INTRO_KEYS and
// INTRO_MOUSE take, so that INTRO_REPLAY plays the session back as those scripts would. While
// recording, the keys typed and the mouse moved are held until the next retrace starts and arrive
// then, as scripted ones do: the run that is recorded and its replay see the same input at the
// same moments.
namespace host {

bool input_recording();
void input_record_key(int64_t frame, bios_key key);
// The driver's position (column 0-639, row 0-199) and buttons.
void input_record_mouse(int64_t frame, uint16_t x, uint16_t y, uint16_t buttons);

// The file's text: an INTRO_KEYS= line and an INTRO_MOUSE= line.
std::string input_record_text();

}  // namespace host
