// SPDX-License-Identifier: MIT
// The INTRO_KEYS parser: the input up to its first NUL byte is the variable's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/environment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<host::scripted_key> keys;
  if (!host::parse_keys(text.c_str(), keys)) {
    // The keyboard hands the script out in order from frame 0 on, one key an item.
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i].frame < 0 || (i > 0 && keys[i].frame < keys[i - 1].frame)) __builtin_trap();
      if (keys[i].ascii == 0 && keys[i].scan == 0) __builtin_trap();
    }
  }
  return 0;
}
