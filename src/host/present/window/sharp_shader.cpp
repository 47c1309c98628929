// SPDX-License-Identifier: MIT
#include "present/window/sharp_shader.h"

#include "host/vga.h"
#include "picture/sharp_scale.h"

namespace host {

// As sharp_scaler::taps, both ways at once: the sample among the upscaled pixels, the source
// pixels either side of it, and the weight of the second rounded to 256ths, none where both are
// the same pixel. The texture coordinate lands that fraction past the first pixel's centre. Past
// the frame's edges the texture repeats its edge pixels, as the scaler clamps.
const char* const sharp_fragment_shader = R"(
uniform sampler2D frame;
uniform vec4 place;
uniform vec2 inverse_factor;

void main() {
  vec2 p = gl_FragCoord.xy * place.xy + place.zw;
  vec2 i0 = floor(p);
  vec2 a = floor((i0 + 0.5) * inverse_factor);
  vec2 b = floor((i0 + 1.5) * inverse_factor);
  vec2 w = (b - a) * floor((p - i0) * 256.0 + 0.5) / 256.0;
  gl_FragColor = vec4(texture2D(frame, (a + 0.5 + w) * vec2(1.0 / 320.0, 1.0 / 200.0)).bgr, 1.0);
}
)";

const char* const sharp_vertex_shader = R"(
attribute vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }
)";

// The texture's coordinate comes whole from the vertex shader and is fetched as it is: the draw a
// software rasteriser runs on its fastest path, as it does a plain textured quad. The texture's
// first row is the picture's top.
const char* const repeat_vertex_shader = R"(
attribute vec2 corner;
varying vec2 at;
void main() {
  at = vec2(corner.x, -corner.y) * 0.5 + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* const repeat_fragment_shader = R"(
uniform sampler2D frame;
varying vec2 at;
void main() { gl_FragColor = texture2D(frame, at); }
)";

// Across, the picture's column u (centre x + u + 0.5) samples (u + 0.5) * step - 0.5 with step
// the upscaled width over the picture's; down, rows count from the top, so the sign turns.
sharp_uniforms sharp_place(int x, int y, int w, int h, int out_h) {
  int kx = sharp_scaler::whole_factor(screen_width, w);
  int ky = sharp_scaler::whole_factor(screen_height, h);
  double sx = double(screen_width) * kx / w, sy = double(screen_height) * ky / h;
  double top = out_h - y;  // the picture's top edge, counted from the bottom
  return {{float(sx), float(-sy), float(-x * sx - 0.5), float(top * sy - 0.5)},
          {float(1.0 / kx), float(1.0 / ky)}};
}

}  // namespace host
