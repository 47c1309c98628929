// SPDX-License-Identifier: MIT
#pragma once

// stb's zlib stream of `data` (quality: its hash chain steps), allocated with malloc; nullptr if
// it could not be made. Its code is compiled in stb_image_write_windows.cpp, whose header does not
// declare it.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);
