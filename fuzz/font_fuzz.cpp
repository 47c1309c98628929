// SPDX-License-Identifier: MIT
// The font reader: every input is quorvel.dat in the current folder, which loadabc looks in first.
#include <cstddef>
#include <cstdint>

#include "fuzz_machine.h"
#include "intro/font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_machine_in_private_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::write_input(intro::font_file_name, data, size);
  intro::loadabc();
  return 0;
}
