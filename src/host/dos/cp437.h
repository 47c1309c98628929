// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string_view>

namespace host {

extern const char* const cp437_high_utf8[128];

// One UTF-8 character as code page 437, or 0 if the code page has none for it.
uint8_t cp437_from_utf8(std::string_view character);

}  // namespace host
