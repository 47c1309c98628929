// SPDX-License-Identifier: MIT
// The capture test's eyes, decoding with the same libraries the host writes with:
//   gifdump info FILE.gif            "frames N", then per image: delay left top width height
//                                    local-table(0/1) transparent-index(-1 for none)
//   gifdump frame FILE.gif K OUT     the picture after images 0..K, as a viewer composes it
//   gifdump png FILE.png OUT         the PNG's pixels
// OUT is raw RGB, three bytes a pixel, row after row.
#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns GIF and PNG files into plain text or raw RGB that a test can compare. `main` picks one of
// three commands by its name and exact argument count. The GIF commands decode the whole file
// through `slurp` and read each image's timing and transparency through `control`; `frame` and
// `png` hand their pixels to `write_raw`. Any failure on the way ends in `die` with a message and
// status 1, while a wrong command line returns 2.
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "gifdump: %s\n", what.c_str());
  std::exit(1);
}

// Decodes all images at once into `SavedImages`. The caller owns the result and closes it with
// `DGifCloseFile`.
GifFileType* slurp(const char* path) {
  int error = 0;
  GifFileType* g = DGifOpenFileName(path, &error);
  if (!g) die(std::string(path) + ": " + GifErrorString(error));
  if (DGifSlurp(g) != GIF_OK) die(std::string(path) + ": " + GifErrorString(g->Error));
  return g;
}

GraphicsControlBlock control(GifFileType* g, int i) {
  // These defaults stand when the image has no graphics control extension, as the call below then
  // leaves the block alone. `info` so prints delay 0 and transparent index -1.
  GraphicsControlBlock c{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  DGifSavedExtensionToGCB(g, i, &c);
  return c;
}

void write_raw(const char* path, const std::vector<uint8_t>& rgb) {
  FILE* f = std::fopen(path, "wb");
  // `fclose` is part of the test because buffered bytes may reach the disk only there, so a full
  // disk can show up that late.
  if (!f || std::fwrite(rgb.data(), 1, rgb.size(), f) != rgb.size() || std::fclose(f) != 0)
    die(std::string(path) + ": cannot write");
}

int info(const char* path) {
  GifFileType* g = slurp(path);
  std::printf("frames %d\n", g->ImageCount);
  for (int i = 0; i < g->ImageCount; ++i) {
    const GifImageDesc& d = g->SavedImages[i].ImageDesc;
    GraphicsControlBlock c = control(g, i);
    std::printf("%d %d %d %d %d %d %d\n", c.DelayTime, d.Left, d.Top, d.Width, d.Height,
                d.ColorMap ? 1 : 0, c.TransparentColor);
  }
  int error;
  DGifCloseFile(g, &error);
  return 0;
}

int frame(const char* path, int last, const char* out) {
  GifFileType* g = slurp(path);
  if (last < 0 || last >= g->ImageCount) die("no image " + std::to_string(last));
  std::vector<uint8_t> rgb(size_t(g->SWidth) * size_t(g->SHeight) * 3, 0);
  // An image may cover only part of the screen or have transparent pixels, so the picture has to
  // be built up from image 0.
  for (int i = 0; i <= last; ++i) {
    const SavedImage& image = g->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
    GraphicsControlBlock c = control(g, i);
    // The modes let through leave the picture in place for the next image, which is all that
    // drawing over the same buffer can do.
    if (c.DisposalMode == DISPOSE_BACKGROUND || c.DisposalMode == DISPOSE_PREVIOUS)
      die("image " + std::to_string(i) + ": a disposal this tool does not compose");
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        int index = image.RasterBits[y * d.Width + x];
        // Comes before the range check, so a transparent index may lie outside the colour map.
        // Without transparency the value is -1, which no pixel equals.
        if (index == c.TransparentColor) continue;
        if (!map || index >= map->ColorCount) die("image " + std::to_string(i) + ": bad index");
        // On a screen 320 wide, the first pixel of an image at left 10, top 5 goes to byte 3 * (5
        // * 320 + 10) = 4830.
        uint8_t* p = &rgb[3 * (size_t(d.Top + y) * g->SWidth + d.Left + x)];
        p[0] = map->Colors[index].Red;
        p[1] = map->Colors[index].Green;
        p[2] = map->Colors[index].Blue;
      }
  }
  write_raw(out, rgb);
  int error;
  DGifCloseFile(g, &error);
  return 0;
}

int png(const char* path, const char* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) die(std::string(path) + ": " + image.message);
  // Has to be set between the two read calls: the size below depends on it. 320 x 200 pixels in
  // RGB take 192,000 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which is the layout `write_raw` puts out.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
    die(std::string(path) + ": " + image.message);
  write_raw(out, rgb);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "info" && argc == 3) return info(argv[2]);
  if (what == "frame" && argc == 5) return frame(argv[2], std::atoi(argv[3]), argv[4]);
  if (what == "png" && argc == 4) return png(argv[2], argv[3]);
  std::fprintf(stderr, "usage: gifdump info GIF | frame GIF K OUT | png PNG OUT\n");
  return 2;
}
