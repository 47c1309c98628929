// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// What the DOS services need of the rooms above them (the display, the outputs, the way out),
// which they do not see: the machine wires it at every start. Until then nothing is linked: no
// window types keys, nothing is checked.
namespace host {

struct dos_links {
  // Whether an open window (or the page) can type keys now.
  bool (*window_is_key_source)() = nullptr;
  // The program set the mouse position (INT 33h function 4), in driver units: the real pointer
  // goes there too where there is one.
  void (*pointer_set)(uint16_t x, uint16_t y) = nullptr;
  // Every file the DOS file layer opens for reading, before a byte is read.
  void (*opened_for_reading)(int fd, const char* name) = nullptr;
  // Ctrl-C seen by the key test: the program ends as DOS's break handler ends it; never returns.
  void (*ctrl_break)() = nullptr;
  // The console's output has no reader any more (EPIPE): the program ends as SIGPIPE ends a
  // program; never returns.
  void (*console_broken)() = nullptr;
};

void dos_connect(const dos_links& links);
const dos_links& dos_linked();

}  // namespace host
