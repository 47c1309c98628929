// SPDX-License-Identifier: MIT
// The picture loader: every input is a picture file.
#include <cstddef>
#include <cstdint>

#include "fuzz_machine.h"
#include "intro/picture.h"

namespace {
constexpr char picture_name[] = "picture.bin";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_machine_in_private_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::write_input(picture_name, data, size);
  intro::ladebild(picture_name);
  return 0;
}
