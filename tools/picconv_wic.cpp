// SPDX-License-Identifier: MIT
// picconv's reading and quantising on Windows, through Windows' imaging component (WIC): its PNG
// decoder, its palette chosen from the image, and its error-diffusion dither onto that palette.
#include <wincodec.h>
#include <windows.h>

#include <string>

#include "adapter/dac.h"
#include "board/windows_text.h"
#include "picconv_image.h"

namespace picconv {
namespace {

// A COM interface pointer released when it goes.
template <typename T>
class com {
 public:
  // Each com owns one reference. Copying is deleted because two owners would release the same
  // reference twice.
  com() = default;
  com(const com&) = delete;
  com& operator=(const com&) = delete;
  ~com() {
    if (p_) p_->Release();
  }
  // For calls that return a pointer through an argument. It does not release a pointer already
  // held, so use it only on an empty com.
  T** put() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// One factory is made on first use and shared by reading and quantising; callers borrow it and
// must not release it. `path` serves only the error message. After a failure `f` is still empty,
// so a later call tries again.
IWICImagingFactory* factory(const std::string& path) {
  static com<IWICImagingFactory> f;
  if (f.get()) return f.get();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(f.put()))))
    throw failure{path + ": Windows' imaging component is not available"};
  return f.get();
}

// Turns a failed HRESULT into a failure naming the file. FAILED looks at the sign, so success
// codes other than S_OK pass too. The code is printed as eight hex digits, which fit the buffer
// with their terminator.
void check(HRESULT hr, const std::string& path, const char* what) {
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
    throw failure{path + ": " + what + " (error " + code + ")"};
  }
}

}  // namespace

image read_png(const std::string& path) {
  IWICImagingFactory* f = factory(path);
  com<IWICBitmapDecoder> decoder;
  check(f->CreateDecoderFromFilename(host::wide_of(path).c_str(), nullptr, GENERIC_READ,
                                     WICDecodeMetadataCacheOnDemand, decoder.put()),
        path, "cannot read the PNG");
  // WIC picks a decoder from the file's content, so a JPEG would open as well; the container
  // format is what limits this to PNG.
  GUID format{};
  decoder->GetContainerFormat(&format);
  if (format != GUID_ContainerFormatPng) throw failure{path + ": cannot read the PNG: not a PNG"};
  com<IWICBitmapFrameDecode> frame;
  check(decoder->GetFrame(0, frame.put()), path, "cannot read the PNG");
  UINT w = 0, h = 0;
  frame->GetSize(&w, &h);
  // These limits also keep the later 32-bit sizes in range: at most 67108864 pixels of four bytes
  // is 268435456, which fits a UINT. Throwing needs no cleanup, as the com objects release
  // themselves.
  if (w > UINT(largest_side) || h > UINT(largest_side) || size_t(w) * h > largest_pixels)
    throw failure{path + ": the image is " + std::to_string(w) + " x " + std::to_string(h) +
                  ", larger than picconv reads"};
  check_data_holds(path, w, h);
  const size_t count = size_t(w) * h;
  // Premultiplied: transparent parts come out laid on black.
  com<IWICFormatConverter> bgra;
  check(f->CreateFormatConverter(bgra.put()), path, "cannot read the PNG");
  // Premultiplying scales each colour by its alpha, so red 255 at alpha 128 becomes 128, the same
  // as laying it on black. Alpha can then simply be dropped.
  check(bgra->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                         nullptr, 0, WICBitmapPaletteTypeCustom),
        path, "cannot read the PNG");
  std::vector<uint8_t> pixels(count * 4);
  check(bgra->CopyPixels(nullptr, w * 4, UINT(pixels.size()), pixels.data()), path,
        "cannot read the PNG");
  image img{int(w), int(h), rgb_pixels(count * 3)};
  // WIC stores blue first, so bytes 2, 1, 0 of each pixel become red, green, blue and byte 3, the
  // alpha, is skipped.
  for (size_t i = 0; i < count; ++i) {
    img.rgb[3 * i] = pixels[4 * i + 2];
    img.rgb[3 * i + 1] = pixels[4 * i + 1];
    img.rgb[3 * i + 2] = pixels[4 * i];
  }
  return img;
}

picture quantise(const rgb_pixels& rgb, const std::string& path) {
  IWICImagingFactory* f = factory(path);
  // The colours first cut to the DAC's six bits, so that the palette is chosen among colours
  // the screen can show.
  std::vector<uint8_t> bgr(pixel_count * 3);
  // Adding 127 before dividing by 255 rounds to the nearest step: 255 gives 63, and 128 gives 8191
  // / 255 = 32. The index 2 - c reverses red, green, blue into the blue-first order of the bitmap
  // format.
  for (size_t i = 0; i < pixel_count; ++i)
    for (int c = 0; c < 3; ++c)
      bgr[3 * i + size_t(2 - c)] =
          uint8_t(host::dac_to_8_bits(uint8_t((rgb[3 * i + size_t(c)] * 63 + 127) / 255)));
  com<IWICBitmap> image;
  check(f->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat24bppBGR, width * 3,
                                  UINT(bgr.size()), bgr.data(), image.put()),
        path, "cannot choose 256 colours for the image");
  com<IWICPalette> palette;
  check(f->CreatePalette(palette.put()), path, "cannot choose 256 colours for the image");
  // FALSE asks for no transparent entry, leaving the whole palette for the image's colours.
  check(palette->InitializeFromBitmap(image.get(), palette_entries, FALSE), path,
        "cannot choose 256 colours for the image");
  com<IWICFormatConverter> indexed;
  check(f->CreateFormatConverter(indexed.put()), path, "cannot map the image onto its 256 colours");
  // The converter gets the same palette object that is read out below, so the indices it writes
  // match those entries.
  check(indexed->Initialize(image.get(), GUID_WICPixelFormat8bppIndexed,
                            WICBitmapDitherTypeErrorDiffusion, palette.get(), 0,
                            WICBitmapPaletteTypeCustom),
        path, "cannot map the image onto its 256 colours");
  picture pic;
  check(indexed->CopyPixels(nullptr, width, UINT(pic.pixels.size()), pic.pixels.data()), path,
        "cannot map the image onto its 256 colours");
  WICColor colours[palette_entries] = {};
  UINT count = 0;
  palette->GetColors(palette_entries, colours, &count);
  // A WICColor is 0xAARRGGBB, and the cast keeps the low byte after the shift: 0xFF102030 gives
  // 16, 32, 48. Entries past `count` stay black.
  for (UINT i = 0; i < count; ++i) {
    pic.palette[3 * i] = uint8_t(colours[i] >> 16);
    pic.palette[3 * i + 1] = uint8_t(colours[i] >> 8);
    pic.palette[3 * i + 2] = uint8_t(colours[i]);
  }
  return pic;
}

}  // namespace picconv
