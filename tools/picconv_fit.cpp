// SPDX-License-Identifier: MIT
// An image of any size into the 320 x 200 of mode 13h, through stb's resampler in sRGB (so that
// averaging is done in linear light, as the eye sees it).
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>

#include "picconv_image.h"

namespace picconv {

namespace {

// The screen shows 320 x 200 as 4:3: 320 x 240 square units, each row 1.2 units tall.
constexpr double shown_height = width * 3.0 / 4.0;

}  // namespace

rgb_pixels fit_picture(const image& in) {
  // The largest size of the image's own shape within 320 x 240 units, then in rows.
  double scale = std::min(width / double(in.width), shown_height / double(in.height));
  int w = std::clamp(int(std::lround(in.width * scale)), 1, width);
  int h = std::clamp(int(std::lround(in.height * scale * height / shown_height)), 1, height);
  rgb_pixels fitted(size_t(w) * size_t(h) * 3);
  stbir_resize_uint8_srgb(in.rgb.data(), in.width, in.height, 0, fitted.data(), w, h, 0, 3,
                          STBIR_ALPHA_CHANNEL_NONE, 0);
  rgb_pixels out(pixel_count * 3, 0);
  int left = (width - w) / 2, top = (height - h) / 2;
  for (int y = 0; y < h; ++y)
    std::copy_n(&fitted[size_t(y) * size_t(w) * 3], size_t(w) * 3,
                &out[(size_t(top + y) * width + size_t(left)) * 3]);
  return out;
}

}  // namespace picconv
