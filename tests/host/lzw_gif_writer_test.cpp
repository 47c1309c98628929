// SPDX-License-Identifier: MIT
// Windows' GIF writer, read back by giflib's decoder: the images decoded are the images written.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "capture/gif_writer.h"
#include "test_files.h"

using namespace host;

namespace {

struct written_image {
  int left, top, width, height;
  std::vector<uint8_t> pixels;
  int delay, transparent;
  std::vector<gif_colour> local;  // empty: the global table
  int colour_bits;
};

gif_palette ramp_palette() {
  gif_palette p{};
  for (int i = 0; i < gif_palette_size; ++i) p[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  return p;
}

// Pixels that make the code table fill up and start again: noise of every index.
std::vector<uint8_t> noise(size_t n, int colours, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> p(n);
  for (uint8_t& v : p) v = uint8_t(random() % unsigned(colours));
  return p;
}

std::string write_gif(const std::string& path, const gif_palette& global,
                      const std::vector<written_image>& images) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "cannot make " + path;
  int write_errno = 0;
  std::unique_ptr<gif_writer> gif = make_lzw_gif_writer(f, write_errno);
  bool good = gif->start(320, 200, global);
  for (const written_image& w : images) {
    gif_image image{
        w.left,          w.top,   w.width,       w.height,
        w.pixels.data(), w.delay, w.transparent, w.local.empty() ? nullptr : w.local.data(),
        w.colour_bits};
    good = good && gif->put(image);
  }
  good = gif->finish() && good;
  std::fclose(f);
  return good ? "" : gif->error();
}

struct gif_closer {
  void operator()(GifFileType* g) const {
    int error;
    DGifCloseFile(g, &error);
  }
};

}  // namespace

TEST(lzw_gif_writer, giflib_decodes_every_image_as_written) {
  const gif_palette global = ramp_palette();
  std::vector<gif_colour> four = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  const std::vector<written_image> images = {
      // The whole screen of noise: codes grow to 12 bits and the table is cleared, many times.
      {0, 0, 320, 200, noise(64'000, 256, 1), 2, gif_no_transparent, {}, 8},
      // One colour: the longest runs, the codes growing fastest per pixel.
      {0, 0, 320, 200, std::vector<uint8_t>(64'000, 7), 1, gif_no_transparent, {}, 8},
      // A rectangle of its own with a transparent index.
      {17, 33, 101, 57, noise(101 * 57, 16, 2), 3, 5, {}, 8},
      // A local table of four colours: 2-bit codes to start with.
      {300, 190, 20, 10, noise(200, 4, 3), 4, gif_no_transparent, four, 2},
      // A single pixel, and one of the largest index.
      {0, 0, 1, 1, {255}, 1, gif_no_transparent, {}, 8},
  };
  const std::string path = test_run_folder("lzw-gif") + "round-trip.gif";
  ASSERT_EQ(write_gif(path, global, images), "");

  int error = 0;
  std::unique_ptr<GifFileType, gif_closer> g(DGifOpenFileName(path.c_str(), &error));
  ASSERT_TRUE(g) << GifErrorString(error);
  ASSERT_EQ(DGifSlurp(g.get()), GIF_OK) << GifErrorString(g->Error);
  EXPECT_EQ(g->SWidth, 320);
  EXPECT_EQ(g->SHeight, 200);
  ASSERT_TRUE(g->SColorMap);
  ASSERT_EQ(g->SColorMap->ColorCount, gif_palette_size);
  for (int i = 0; i < gif_palette_size; ++i) {
    const GifColorType& c = g->SColorMap->Colors[i];
    EXPECT_EQ(c.Red, global[i].red) << i;
    EXPECT_EQ(c.Green, global[i].green) << i;
    EXPECT_EQ(c.Blue, global[i].blue) << i;
  }
  ASSERT_EQ(g->ImageCount, int(images.size()));
  for (int n = 0; n < g->ImageCount; ++n) {
    const SavedImage& got = g->SavedImages[n];
    const written_image& w = images[size_t(n)];
    EXPECT_EQ(got.ImageDesc.Left, w.left) << n;
    EXPECT_EQ(got.ImageDesc.Top, w.top) << n;
    ASSERT_EQ(got.ImageDesc.Width, w.width) << n;
    ASSERT_EQ(got.ImageDesc.Height, w.height) << n;
    EXPECT_TRUE(std::equal(w.pixels.begin(), w.pixels.end(), got.RasterBits)) << "image " << n;
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(g.get(), n, &control), GIF_OK) << n;
    EXPECT_EQ(control.DelayTime, w.delay) << n;
    EXPECT_EQ(control.TransparentColor,
              w.transparent == gif_no_transparent ? NO_TRANSPARENT_COLOR : w.transparent)
        << n;
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << n;
    if (w.local.empty()) {
      EXPECT_EQ(got.ImageDesc.ColorMap, nullptr) << n;
      continue;
    }
    ASSERT_TRUE(got.ImageDesc.ColorMap) << n;
    ASSERT_EQ(got.ImageDesc.ColorMap->ColorCount, 1 << w.colour_bits) << n;
    for (size_t i = 0; i < w.local.size(); ++i)
      EXPECT_EQ(got.ImageDesc.ColorMap->Colors[i].Blue, w.local[i].blue) << n << ", " << i;
  }
}
