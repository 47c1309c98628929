// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A zlib stream of some bytes, packed fast: zlib's on Linux (zlib_pack_posix.cpp), stb's on
// Windows (zlib_pack_windows.cpp), where the cross compiler has no zlib.
namespace host {

// Packs `n` bytes at `in` into `out` (grown as needed); the packed length.
size_t zlib_pack(const uint8_t* in, size_t n, std::vector<uint8_t>& out);

}  // namespace host
