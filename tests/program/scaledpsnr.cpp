// SPDX-License-Identifier: MIT
// For the video test: how close a decoded video frame is to a dump's picture scaled as the video
// recorder scales it before encoding.
//   scaledpsnr DUMP WIDTH HEIGHT FRAME [--worst] [--crt]
//     FRAME: WIDTH x HEIGHT pixels of red, green, blue bytes; prints the peak signal-to-noise
//     ratio in dB, or with --worst the largest difference of a channel and where it is. --crt
//     holds the frame against the window's CRT look instead of its sharp scaling.
// The page test holds a screenshot of a page's canvas against the window's scaling with it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "adapter/dac.h"
#include "host/vga.h"
#include "picture/crt_look.h"

namespace {

constexpr size_t dump_bytes = host::video_window_size + 768;

bool read_whole(const char* path, std::vector<uint8_t>& bytes, size_t size) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bytes.resize(size);
  bool whole = std::fread(bytes.data(), 1, size, f) == size && std::fgetc(f) == EOF;
  std::fclose(f);
  return whole;
}

}  // namespace

int main(int argc, char** argv) {
  bool worst = false, crt = false, known = argc >= 5;
  for (int i = 5; i < argc; ++i) {
    worst = worst || std::strcmp(argv[i], "--worst") == 0;
    crt = crt || std::strcmp(argv[i], "--crt") == 0;
    known = known && (std::strcmp(argv[i], "--worst") == 0 || std::strcmp(argv[i], "--crt") == 0);
  }
  if (!known) {
    std::fprintf(stderr, "usage: scaledpsnr DUMP WIDTH HEIGHT FRAME [--worst] [--crt]\n");
    return 2;
  }
  int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  std::vector<uint8_t> dump, frame;
  if (!read_whole(argv[1], dump, dump_bytes)) {
    std::fprintf(stderr, "scaledpsnr: %s is not a dump\n", argv[1]);
    return 1;
  }
  if (width < 1 || height < 1 || !read_whole(argv[4], frame, size_t(width) * size_t(height) * 3)) {
    std::fprintf(stderr, "scaledpsnr: %s is not %d x %d rgb24 pixels\n", argv[4], width, height);
    return 1;
  }
  host::dac_entry dac[256];
  static_assert(sizeof dac == 768, "a dump's DAC is three bytes an entry");
  std::memcpy(dac, dump.data() + host::video_window_size, sizeof dac);
  uint32_t colours[256];
  host::dac_colours(dac, colours);
  host::look_scaler scaler;
  scaler.resize(width, height, crt ? host::picture_look::crt : host::picture_look::sharp);
  std::vector<uint32_t> source(host::visible_bytes), scaled(size_t(width) * size_t(height));
  for (size_t i = 0; i < source.size(); ++i) source[i] = colours[dump[i]];
  scaler.scale(source.data(), {0, 0, width, height}, scaled.data(), width);

  double squares = 0, largest = 0;
  size_t at = 0;
  for (size_t i = 0; i < scaled.size(); ++i)
    for (int channel = 0; channel < 3; ++channel) {
      double d = double(scaled[i] >> (16 - 8 * channel) & 0xFF) - frame[3 * i + size_t(channel)];
      squares += d * d;
      if (std::fabs(d) > largest) largest = std::fabs(d), at = i;
    }
  if (worst) {
    std::printf("%.0f at %zu,%zu: %06X here, %02X%02X%02X there\n", largest, at % size_t(width),
                at / size_t(width), unsigned(scaled[at] & 0xFFFFFF), frame[3 * at],
                frame[3 * at + 1], frame[3 * at + 2]);
    return 0;
  }
  double mse = squares / double(frame.size());
  std::printf("%.3f\n", mse == 0 ? 999.0 : 10 * std::log10(255.0 * 255.0 / mse));
  return 0;
}
