// SPDX-License-Identifier: MIT
// The screen-part reader. The input's first six bytes choose the part: columns and rows less one
// (0-63 each, so that a run stays fast), then the corner's x and y as 16-bit little-endian numbers
// (any value: putpix wraps them). The rest is the part file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_machine.h"
#include "intro/screen_parts.h"

namespace {

constexpr char part_name[] = "part.txt";
constexpr size_t header_bytes = 6;
constexpr uint8_t size_mask = 63;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_machine_in_private_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t h[header_bytes] = {};
  size_t used = size < header_bytes ? size : header_bytes;
  std::memcpy(h, data, used);
  fuzz::write_input(part_name, data + used, size - used);
  intro::loadpart(int16_t(h[0] & size_mask), int16_t(h[1] & size_mask), part_name,
                  int16_t(h[2] | h[3] << 8), int16_t(h[4] | h[5] << 8));
  return 0;
}
