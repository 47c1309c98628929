// SPDX-License-Identifier: MIT
#include "picture/png_writer.h"

#include <cerrno>
#include <vector>

#include "host/vga.h"
#include "outputs/output_file.h"
#include "picture/png_encode.h"

namespace host {

namespace {

bool write_rgb(output_file& out, const std::vector<uint8_t>& rgb, int width, int height,
               std::string& why) {
  bool written = encode_png(out.stream(), rgb.data(), width, height, why);
  // An encoder can fail with errno still 0; EIO then keeps the noted error nonzero.
  if (!written) out.note_write_error(errno ? errno : EIO);
  std::string committed_why;
  if (!out.commit(committed_why)) {  // the last buffer's write fails only here
    // After a failed encode, `why` already holds the first cause, so the commit's message must not
    // replace it.
    if (written) why = committed_why;
    return false;
  }
  return written;
}

// The top byte is dropped: 0xFF102030 becomes 0x10, 0x20, 0x30.
void put_rgb(uint32_t c, uint8_t* to) {
  to[0] = uint8_t(c >> 16);
  to[1] = uint8_t(c >> 8);
  to[2] = uint8_t(c);
}

}  // namespace

bool write_png(output_file& out, const uint8_t* pixels, const uint32_t* colours, std::string& why) {
  std::vector<uint8_t> rgb(visible_bytes * 3);
  // Each pixel byte indexes `colours` unchecked, so the palette needs an entry for every value
  // present. Pixel 320, the second row's first, starts at byte 960.
  for (size_t i = 0; i < visible_bytes; ++i) put_rgb(colours[pixels[i]], &rgb[3 * i]);
  return write_rgb(out, rgb, screen_width, screen_height, why);
}

bool write_png_picture(const std::string& path, const uint32_t* picture, int width, int height,
                       std::string& why) {
  output_file out;
  if (!out.open(path, why)) return false;
  // Widened before multiplying, so the product cannot overflow int; neither size may be negative.
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) put_rgb(picture[i], &rgb[3 * i]);
  return write_rgb(out, rgb, width, height, why);
}

bool write_png(const std::string& path, const uint8_t* pixels, const uint32_t* colours,
               std::string& why) {
  output_file out;
  // If the open fails, no pixel is converted and `why` stays as open left it.
  return out.open(path, why) && write_png(out, pixels, colours, why);
}

}  // namespace host
