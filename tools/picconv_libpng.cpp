// SPDX-License-Identifier: MIT
// picconv's reading and quantising on Linux: libpng's simplified API and libimagequant.
#include <libimagequant.h>
#include <png.h>

#include <cstring>
#include <memory>

#include "picconv_image.h"

namespace picconv {

image read_png(const std::string& path) {
  png_image png;
  // The simplified API wants the structure zeroed and its version set before the first call, or
  // that call fails.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    throw failure{path + ": cannot read the PNG: " + png.message};
  image img{int(png.width), int(png.height), {}};
  // Both limits apply: 16384 x 4096 is exactly 8192 * 8192 pixels and passes, while 16384 x 4097
  // is refused though neither side is too long.
  if (png.width > largest_side || png.height > largest_side ||
      size_t(png.width) * png.height > largest_pixels) {
    // png_image is a plain C structure with no destructor, so each exit between a successful begin
    // and the finish must free what libpng holds.
    png_image_free(&png);
    throw failure{path + ": the image is " + std::to_string(img.width) + " x " +
                  std::to_string(img.height) + ", larger than picconv reads"};
  }
  try {
    check_data_holds(path, png.width, png.height);
  } catch (const failure&) {
    png_image_free(&png);
    throw;
  }
  png.format = PNG_FORMAT_RGB;  // transparent parts are laid on black
  // PNG_IMAGE_SIZE depends on the format, so that is set first: 100 x 50 in RGB gives 15000 bytes.
  img.rgb.resize(PNG_IMAGE_SIZE(png));
  const png_color black{0, 0, 0};
  // A row stride of 0 means rows packed without gaps. This call frees libpng's state whether it
  // succeeds or fails.
  if (!png_image_finish_read(&png, &black, img.rgb.data(), 0, nullptr))
    throw failure{path + ": cannot read the PNG: " + png.message};
  return img;
}

namespace {

template <auto destroy>
struct liq_deleter {
  template <typename T>
  void operator()(T* p) const {
    destroy(p);
  }
};
using liq_attr_ptr = std::unique_ptr<liq_attr, liq_deleter<liq_attr_destroy>>;
using liq_image_ptr = std::unique_ptr<liq_image, liq_deleter<liq_image_destroy>>;
using liq_result_ptr = std::unique_ptr<liq_result, liq_deleter<liq_result_destroy>>;

}  // namespace

picture quantise(const rgb_pixels& rgb, const std::string& path) {
  // `rgb` must hold pixel_count * 3 bytes. libimagequant reads this buffer in place, so it is
  // declared before the image and outlives it.
  std::vector<uint8_t> rgba(pixel_count * 4);
  for (size_t i = 0; i < pixel_count; ++i) {
    std::memcpy(&rgba[4 * i], &rgb[3 * i], 3);
    rgba[4 * i + 3] = 255;
  }
  liq_attr_ptr attr(liq_attr_create());
  liq_set_max_colors(attr.get(), palette_entries);
  liq_set_min_posterization(attr.get(), 2);  // the DAC drops the two low bits
  liq_image_ptr image(liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0));
  liq_result* raw = nullptr;
  if (!image || liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK)
    throw failure{path + ": cannot choose 256 colours for the image"};
  liq_result_ptr result(raw);
  // The dithering level must be set before the remapping to affect it.
  liq_set_dithering_level(result.get(), 1.0f);

  picture pic;
  if (liq_write_remapped_image(result.get(), image.get(), pic.pixels.data(), pic.pixels.size()) !=
      LIQ_OK)
    throw failure{path + ": cannot map the image onto its 256 colours"};
  // Read after the remapping, which refines the palette.
  const liq_palette* palette = liq_get_palette(result.get());
  // An image of few colours may give fewer than 256 entries; the rest stay black from picture's
  // initialiser.
  for (unsigned i = 0; i < palette->count; ++i) {
    pic.palette[3 * i] = palette->entries[i].r;
    pic.palette[3 * i + 1] = palette->entries[i].g;
    pic.palette[3 * i + 2] = palette->entries[i].b;
  }
  return pic;
}

}  // namespace picconv
