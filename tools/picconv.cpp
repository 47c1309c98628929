// SPDX-License-Identifier: MIT
// picconv: converts a 320 x 200 PNG image (or one of any size, fitted) to a picture file for
// ladebild, and a picture file back to a PNG as the screen would show it. A picture file is a
// 32-byte header, 256 palette entries of red, green and blue at 0-255 (the loader gives the DAC
// each one divided by 4), then the pixels as palette indices, row by row: 64,800 bytes in all.
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "adapter/dac.h"
#include "host/vga.h"
#include "outputs/output_file.h"
#include "picconv_image.h"
#include "picture/png_encode.h"

namespace {

using namespace picconv;

constexpr size_t header_size = 32;
constexpr size_t palette_offset = 32;
constexpr size_t pixels_offset = 800;
constexpr size_t picture_size = pixels_offset + pixel_count;
constexpr size_t window_size = host::video_window_size;  // the loader's offset is 16 bits wide

// Ends with 1Ah so that DOS's type shows the header alone; the loader never reads it.
constexpr char header_text[] = "quorvel picture, picconv\r\n\x1A";
static_assert(sizeof header_text <= header_size);

// Written beside OUT and renamed over it when complete, so that a failed write leaves OUT as it
// was, whatever it is (output_file.h).
void open_output(host::output_file& out, const std::string& path) {
  std::string why;
  if (!out.open(path, why)) throw failure{path + ": cannot write: " + why};
}

void commit_output(host::output_file& out) {
  std::string why;
  if (!out.commit(why)) throw failure{out.path() + ": cannot write: " + why};
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  host::output_file out;
  open_output(out, path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size())
    out.note_write_error(errno);
  commit_output(out);
}

void write_picture(const std::string& path, const picture& pic) {
  std::vector<uint8_t> bytes(picture_size, 0);
  std::memcpy(bytes.data(), header_text, sizeof header_text - 1);
  std::copy(pic.palette.begin(), pic.palette.end(), bytes.begin() + palette_offset);
  std::copy(pic.pixels.begin(), pic.pixels.end(), bytes.begin() + pixels_offset);
  write_file(path, bytes);
}

// The longest picture file read. The loader takes any length, its pixels wrapping round the
// 64 KiB window, and so does topng up to here; a longer input (a huge file, an endless FIFO) is
// refused once this much and one byte more are read, never read to its end.
constexpr size_t largest_picture = pixels_offset + 16 * window_size;

std::vector<uint8_t> read_picture_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path))
    throw failure{path + ": cannot read: " + std::strerror(errno)};
  std::vector<uint8_t> bytes(largest_picture + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (in.bad()) throw failure{path + ": cannot read: " + std::strerror(errno)};
  bytes.resize(size_t(in.gcount()));
  if (bytes.empty()) throw failure{path + ": empty: a picture file holds a palette and pixels"};
  if (bytes.size() > largest_picture)
    throw failure{path + ": more than " + std::to_string(largest_picture) +
                  " bytes, more than picconv reads of a picture file (800 bytes of header and "
                  "palette, and 16 times the 65,536-byte video window)"};
  return bytes;
}

// The screen after vga() and ladebild(): components cut to six bits (black where the file ends
// early), pixels from offset 0 on, wrapping at 64 KiB; pixels the file does not reach are black.
rgb_pixels as_shown(const std::vector<uint8_t>& file) {
  std::array<uint8_t, palette_entries * 3> colour{};
  for (size_t i = 0; i < colour.size(); ++i) {
    size_t p = palette_offset + i;
    colour[i] = host::dac_to_8_bits(p < file.size() ? file[p] / 4 : 0);
  }
  std::vector<int> window(window_size, -1);
  for (size_t p = pixels_offset; p < file.size(); ++p)
    window[(p - pixels_offset) % window_size] = file[p];

  rgb_pixels rgb(pixel_count * 3, 0);
  for (size_t i = 0; i < pixel_count; ++i)
    if (window[i] >= 0) std::memcpy(&rgb[3 * i], &colour[3 * size_t(window[i])], 3);
  return rgb;
}

void write_png(const std::string& path, const rgb_pixels& rgb) {
  host::output_file out;
  open_output(out, path);
  std::string why;
  if (!host::encode_png(out.stream(), rgb.data(), width, height, why)) {
    int error = errno;
    out.discard();
    throw failure{path + ": cannot write the PNG: " + why +
                  (error ? std::string(": ") + std::strerror(error) : "")};
  }
  commit_output(out);
}

// Within 80 columns, the width of a console's window.
constexpr char usage_text[] =
    "usage: picconv topic IN.png OUT.pic        a 320 x 200 image to a picture file\n"
    "       picconv topic --fit IN.png OUT.pic  an image of any size, scaled into\n"
    "                                           320 x 200 as the screen shows it\n"
    "                                           (4:3), its shape kept by black bars\n"
    "       picconv topng IN.pic OUT.png        a picture file to a PNG, as shown\n";

int usage() {
  std::cerr << usage_text;
  return 2;
}

// The image as 320 x 200, fitted if asked; another size is refused.
rgb_pixels screen_image(const std::string& path, bool fit) {
  image img = read_png(path);
  if (fit) return fit_picture(img);
  if (img.width != width || img.height != height)
    throw failure{path + ": the image is " + std::to_string(img.width) + " x " +
                  std::to_string(img.height) +
                  "; a picture must be 320 x 200 (topic --fit scales it into that size)"};
  return img.rgb;
}

}  // namespace

namespace picconv {

// DEFLATE's largest ratio: a stream of 258-byte matches, each in under two bits.
constexpr uintmax_t deflate_best_ratio = 1032;

void check_data_holds(const std::string& path, size_t width, size_t height) {
  std::error_code failed;
  uintmax_t length = std::filesystem::file_size(path, failed);
  if (failed) return;
  // The smallest its rows can be: a filter byte and a bit a pixel.
  uintmax_t least_data = uintmax_t(height) * (1 + (width + 7) / 8);
  if (length * deflate_best_ratio >= least_data) return;
  throw failure{path + ": " + std::to_string(length) + " bytes cannot hold the " +
                std::to_string(width) + " x " + std::to_string(height) + " image it claims"};
}

}  // namespace picconv

int main(int argc, char** argv) {
  // Past a file size limit the write fails (EFBIG) and the output is left as it was.
#ifdef SIGXFSZ  // Windows has no file size limit
  signal(SIGXFSZ, SIG_IGN);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage_text;
    return std::cout.flush() ? 0 : 1;
  }
  bool fit = args.size() == 4 && args[0] == "topic" && args[1] == "--fit";
  if (fit) args.erase(args.begin() + 1);
  if (args.size() != 3) return usage();
  const std::string command = args[0], in = args[1], out = args[2];
  if (host::same_file(in, out)) {  // by name, link or (on Windows) full path
    std::cerr << "picconv: " << out << ": OUT names IN's file: the input would be replaced\n";
    return 2;
  }
  try {
    if (command == "topic")
      write_picture(out, quantise(screen_image(in, fit), in));
    else if (command == "topng")
      write_png(out, as_shown(read_picture_file(in)));
    else
      return usage();
  } catch (const failure& f) {
    std::cerr << "picconv: " << f.what << '\n';
    return 1;
  }
  return 0;
}
