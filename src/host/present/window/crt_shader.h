// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include "picture/crt_look.h"
#include "present/window/sharp_shader.h"

namespace host {

// The CRT look (picture/crt_look.h) drawn by a GPU in one pass, with the CPU's weights: across,
// the sharp shader's columns, blended by the texture's linear filter; down, the rows' table,
// which the CPU path reads too. Its inputs, besides the sharp shader's `frame`, `place` and
// `inverse_factor`:
//   rows     the table of crt_row: output row r at (r mod 256, r / 256), bytes source, beam_a,
//            share_a, beam_b; nearest filtering
//   picture  the picture's top edge counted from the bottom, its left edge, the table's height
const char* crt_fragment_shader();

constexpr int crt_table_width = 256;

struct crt_uniforms {
  sharp_uniforms sharp;
  float picture[3];
};
static_assert(sizeof(crt_uniforms) == 9 * sizeof(float), "the page reads it as nine floats");
crt_uniforms crt_place(int x, int y, int w, int h, int out_h);

// The rows' table for a picture `height` pixels tall: crt_table_width x crt_table_height texels,
// each a crt_row's four bytes.
int crt_table_height(int height);
std::vector<uint8_t> crt_table(int height);

}  // namespace host
