// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "board/settings.h"

// The files a run writes beside its recording: the dump of the video window and the DAC
// (INTRO_DUMP) and the last presented frame (INTRO_SCREENSHOT), and the checks over all of the
// run's outputs (no two on one file, none on a file the program reads). Both are opened at the
// start, so that a path that cannot be written stops the program before anything is shown, and
// put under their names at the end, whole or not at all: each is one outputs/output_file.h.
namespace host {

class output_file;

// Opens what `s` asks for. On failure, or when two outputs (the recording too) name one file,
// returns the message of a bad setting and leaves nothing open.
std::optional<std::string> outputs_open(const settings& s);

// Called when the program leaves mode 13h: the dump will hold the video window and DAC as now.
void outputs_take_dump();

// Called once at the end: writes the dump (if mode 13h was ever left) and the screenshot (if a
// frame was presented, given here) and puts them under their names. False if one of them could
// not be written completely; the reason has been said on stderr.
bool outputs_finish(const uint8_t* pixels, const uint32_t* colours);

// Closes every output without putting anything under its name.
void outputs_abandon();

// The variable whose output the open file `fd` is, or nullptr: a program reading it would read
// the file the run is about to replace.
const char* output_read_back(int fd);

}  // namespace host
