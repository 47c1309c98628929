// SPDX-License-Identifier: MIT
// The settings parser. The input, split at NUL bytes, gives the values of the INTRO_* variables in
// the order below; variables past the last piece are unset.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "machine/environment.h"

namespace {

constexpr const char* names[] = {
    "INTRO_DISPLAY", "INTRO_SCALE",      "INTRO_CLOCK", "INTRO_KEYS",    "INTRO_DUMP",
    "INTRO_RECORD",  "INTRO_SCREENSHOT", "INTRO_STATS", "INTRO_CONSOLE", "INTRO_TERMINAL"};

std::vector<std::string> values;

const char* lookup(const char* name) {
  for (size_t i = 0; i < values.size() && i < std::size(names); ++i)
    if (std::strcmp(name, names[i]) == 0) return values[i].c_str();
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  values.clear();
  if (size > 0) {
    std::string piece;
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        values.push_back(piece);
        piece.clear();
      } else {
        piece += char(data[i]);
      }
    }
    values.push_back(piece);
  }
  host::settings s;
  if (!host::parse_settings(lookup, s)) {
    // What the machine relies on once the settings are taken.
    if (s.scale < 0 || s.scale > 16) __builtin_trap();
    for (size_t i = 1; i < s.keys.size(); ++i)
      if (s.keys[i].frame < s.keys[i - 1].frame) __builtin_trap();
  }
  return 0;
}
