// SPDX-License-Identifier: MIT
#include "present/window/crt_shader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/vga.h"

namespace host {

// The bloom and the mask's factors are crt_look.h's, written into the text once.
const char* crt_fragment_shader() {
  // Built at the first call and kept, so the pointer returned stays valid until exit.
  static const std::string text = [] {
    char constants[160];
    std::snprintf(constants, sizeof constants,
                  "const float bloom = %.6f;\nconst float mask_low = %.6f;\n"
                  "const float mask_high = %.6f;\n",
                  crt_bloom, crt_mask_factor(1, 0), crt_mask_factor(0, 0));
    // Colours are squared before the two source rows are added and rooted at the end, so beams add
    // as light; across, the filter blends before the squaring. Where b equals a, w is 0 and one
    // source column is read unblended. The mask fades as lit nears 1, leaving full white unmasked.
    return std::string(constants) + R"(
uniform sampler2D frame;
uniform sampler2D rows;
uniform vec4 place;
uniform vec2 inverse_factor;
uniform vec3 picture;

vec3 decoded(float column, float row) {
  vec3 c = texture2D(frame, (vec2(column, row) + 0.5) * vec2(1.0 / 320.0, 1.0 / 200.0)).bgr;
  return c * c;
}

vec3 light(vec3 l, float beam, float share) { return l * (beam + bloom * l * l * (share - beam)); }

void main() {
  float p = gl_FragCoord.x * place.x + place.z;
  float i0 = floor(p);
  float a = floor((i0 + 0.5) * inverse_factor.x);
  float b = floor((i0 + 1.5) * inverse_factor.x);
  float w = (b - a) * floor((p - i0) * 256.0 + 0.5) / 256.0;

  float r = floor(picture.x - gl_FragCoord.y);
  vec2 cell = vec2(mod(r, 256.0), floor(r / 256.0)) + 0.5;
  vec4 row = texture2D(rows, cell / vec2(256.0, picture.z));
  float source = floor(row.r * 255.0 + 0.5);
  vec3 la = decoded(a + w, source);
  vec3 lb = decoded(a + w, source + 1.0);
  vec3 lit = light(la, row.g * 2.0, row.b) + light(lb, row.a * 2.0, 1.0 - row.b);

  float phase = mod(floor(gl_FragCoord.x - picture.y), 3.0);
  vec3 own = vec3(equal(vec3(phase), vec3(0.0, 1.0, 2.0)));
  vec3 mask = mix(vec3(mask_low), vec3(mask_high), own);
  lit *= 1.0 + (mask - 1.0) * (1.0 - clamp(lit, 0.0, 1.0));
  gl_FragColor = vec4(sqrt(clamp(lit, 0.0, 1.0)), 1.0);
}
)";
  }();
  return text.c_str();
}

crt_uniforms crt_place(int x, int y, int w, int h, int out_h) {
  // gl_FragCoord.y counts up from the bottom: with out_h 600 and y 100 the top edge is 500, so the
  // topmost pixel's centre, 499.5, gives row 0.
  return {sharp_place(x, y, w, h, out_h), {float(out_h - y), float(x), float(crt_table_height(h))}};
}

int crt_table_height(int height) {
  // Rounds up: 600 rows need 3 lines of 256. A height of 0 still gets one line, as the shader
  // divides by this.
  return std::max(1, (height + crt_table_width - 1) / crt_table_width);
}

std::vector<uint8_t> crt_table(int height) {
  static_assert(sizeof(crt_row) == 4, "a texel is a row's bytes in their order");
  std::vector<uint8_t> table(size_t(crt_table_width) * size_t(crt_table_height(height)) * 4);
  std::vector<crt_row> rows = crt_rows(height);
  std::memcpy(table.data(), rows.data(), rows.size() * sizeof(crt_row));
  return table;
}

}  // namespace host
