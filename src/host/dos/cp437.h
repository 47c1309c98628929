#pragma once

namespace host {

extern const char* const cp437_high_utf8[128];

}  // namespace host
