// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// The GIF89a stream the recorder writes: giflib's encoder on Linux (gif_writer_posix.cpp); on
// Windows, where the cross compiler has no giflib and Windows' imaging component cannot say a
// frame's delay or place under Wine, one of our own (lzw_gif_writer.cpp, gif_writer_windows.cpp).
namespace host {

struct gif_colour {
  uint8_t red, green, blue;
};
constexpr int gif_colour_bits = 8;  // the global table: 2^8 entries
constexpr int gif_palette_size = 1 << gif_colour_bits;
using gif_palette = std::array<gif_colour, gif_palette_size>;
constexpr int gif_no_transparent = -1;

// An image of the animation: a rectangle of palette indices, shown for `delay` hundredths, its
// pixels of index `transparent` (if not gif_no_transparent) keeping what the canvas held ("do not
// dispose"), with its own colour table of 2^colour_bits entries or none (the global one).
struct gif_image {
  int left, top, width, height;
  const uint8_t* pixels;
  int delay;
  int transparent;
  const gif_colour* local_colours;  // nullptr: the global table
  int colour_bits;
};

class gif_writer {
 public:
  virtual ~gif_writer() = default;

  // The header, the screen with the global table (256 entries) and the loop for ever.
  virtual bool start(int width, int height, const gif_palette& global) = 0;
  virtual bool put(const gif_image& image) = 0;
  // The trailer; the encoder's state is gone after it, whatever it returns.
  virtual bool finish() = 0;

  // What failed, after a false.
  virtual std::string error() const = 0;
};

// The platform's writer into `to`; a write that fails shows in `to`'s error flag and
// `write_errno`.
std::unique_ptr<gif_writer> make_gif_writer(FILE* to, int& write_errno);

// Our own writer, the same way.
std::unique_ptr<gif_writer> make_lzw_gif_writer(FILE* to, int& write_errno);

}  // namespace host
