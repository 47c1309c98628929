// SPDX-License-Identifier: MIT
#pragma once

namespace host {

// The sharp scaler's picture drawn by a GPU in one pass: a fragment shader (GLSL ES 1.00 and
// GLSL 1.20 alike, the version line and precision added by its user) that finds, for each output
// pixel, the two source pixels and the weight the CPU scaler (picture/sharp_scale.h) takes across
// and down, and lets the texture unit's linear filter make the blend. Its inputs:
//   frame           the 320 x 200 frame as bytes B, G, R, A (0xFFRRGGBB in memory), linear
//                   filtering, clamped to its edges
//   place           (xy) the upscaled pixels a window pixel spans, (zw) the offset: a window
//                   pixel's centre (gl_FragCoord) times xy plus zw is its sample among the
//                   picture's upscaled pixels (sharp_place below)
//   inverse_factor  1 / the whole upscale factors across and down
extern const char* const sharp_fragment_shader;

// The uniforms for a picture of `w` x `h` at (`x`, `y`) from the top left of an output `out_h`
// pixels tall (window pixels count up from the bottom).
struct sharp_uniforms {
  float place[4];
  float inverse_factor[2];
};
static_assert(sizeof(sharp_uniforms) == 6 * sizeof(float),
              "the page reads it as six floats of crt_uniforms");
sharp_uniforms sharp_place(int x, int y, int w, int h, int out_h);

// A vertex shader that draws a quad given as `corner` in clip coordinates.
extern const char* const sharp_vertex_shader;

// Where the picture is a whole multiple of 320 pixels wide its columns are whole blocks: the
// picture's rows are then made 320 columns wide by the CPU scaler, and these stretch them across
// by the nearest texel. A quad given as `corner` as above; the texture is `frame`, as it is.
extern const char* const repeat_vertex_shader;
extern const char* const repeat_fragment_shader;

}  // namespace host
