// SPDX-License-Identifier: MIT
#include "present/terminal/graphics_encoders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/vga.h"
#include "picture/fit.h"
#include "present/terminal/zlib_pack.h"

namespace host {
namespace {

// Turns a frame of palette indices into the escape sequences that make a terminal show it as an
// image, appended to the caller's byte buffer. The sixel path works in bands six rows high,
// gathering a bit mask for each colour and column and writing the masks as run-length text. The
// kitty path expands the indices to RGB, packs and base64-encodes them, and cuts the text into
// chunks. Nothing is remembered of earlier frames; the caller places the cursor and does the
// sending.
constexpr char sixel_start[] = "\033P0;1;0q";  // pixel aspect 1:1, unset pixels left as they are
constexpr char string_end[] = "\033\\";
constexpr int sixel_band = 6;
constexpr int sixel_offset = 63;  // '?': no pixel set

// Kitty sends base64 in chunks of at most 4096 bytes, each its own escape sequence.
constexpr size_t kitty_chunk = 4096;
// Shared by drawing and deleting, so that the delete names the image that was drawn.
constexpr char kitty_image_id[] = "1";

void append(std::vector<char>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

void append_number(std::vector<char>& out, int v) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%d", v);
  out.insert(out.end(), digits, digits + n);
}

// A sixel of `bits` repeated `count` times.
void append_run(std::vector<char>& out, int bits, int count) {
  char c = char(sixel_offset + bits);
  // A repeat is at least three bytes ("!4@"), so it saves only from four on.
  if (count > 3) {
    out.push_back('!');
    append_number(out, count);
    out.push_back(c);
  } else {
    out.insert(out.end(), size_t(count), c);
  }
}

// Sixel registers take components from 0 to 100; adding 127 rounds to the nearest: 128 gives 12927
// / 255 = 50, and 255 gives 100.
int percent(uint32_t colour, int shift) { return (int(colour >> shift & 0xFF) * 100 + 127) / 255; }

// Three bytes become four digits, a short last group padded with '=': the single byte "M" (77)
// gives 19 and 16, so "TQ==".
void append_base64(const uint8_t* data, size_t n, std::vector<char>& out) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < n; i += 3) {
    uint32_t v = uint32_t(data[i]) << 16;
    if (i + 1 < n) v |= uint32_t(data[i + 1]) << 8;
    if (i + 2 < n) v |= data[i + 2];
    out.push_back(digits[v >> 18 & 63]);
    out.push_back(digits[v >> 12 & 63]);
    out.push_back(i + 1 < n ? digits[v >> 6 & 63] : '=');
    out.push_back(i + 2 < n ? digits[v & 63] : '=');
  }
}

}  // namespace

void append_sixel(const uint8_t* pixels, const uint32_t* colours, int scale,
                  std::vector<char>& out) {
  const int width = screen_width * scale, height = picture_height * scale;
  append(out, sixel_start);
  append(out, "\"1;1;");
  append_number(out, width);
  out.push_back(';');
  append_number(out, height);
  bool used[256] = {};
  // Register numbers are the palette indices themselves, so a first pass finds which need
  // defining.
  for (size_t i = 0; i < visible_bytes; ++i) used[pixels[i]] = true;
  for (int c = 0; c < 256; ++c) {
    if (!used[c]) continue;
    out.push_back('#');
    append_number(out, c);
    append(out, ";2;");
    append_number(out, percent(colours[c], 16));
    out.push_back(';');
    append_number(out, percent(colours[c], 8));
    out.push_back(';');
    append_number(out, percent(colours[c], 0));
  }
  // Per band: each frame column's six bits for each colour in it, then one run-length line a
  // colour.
  std::vector<uint8_t> bits(size_t(256) * screen_width);
  for (int band = 0; band < height; band += sixel_band) {
    std::fill(bits.begin(), bits.end(), 0);
    bool in_band[256] = {};
    for (int r = 0; r < sixel_band && band + r < height; ++r) {
      // The division comes before the multiplication by the width, to land on a row's start. At
      // scale 1 output rows 0 to 6 take frame rows 0, 0, 1, 2, 3, 4, 5.
      const uint8_t* row = pixels + (band + r) * screen_height / height * screen_width;
      for (int x = 0; x < screen_width; ++x) {
        bits[size_t(row[x]) * screen_width + size_t(x)] |= uint8_t(1 << r);
        in_band[row[x]] = true;
      }
    }
    bool first = true;
    for (int c = 0; c < 256; ++c) {
      if (!in_band[c]) continue;
      if (!first) out.push_back('$');  // back to the band's start for the next colour
      first = false;
      out.push_back('#');
      append_number(out, c);
      const uint8_t* b = &bits[size_t(c) * screen_width];
      // Blank columns at the right end are not sent. A colour in the band has a set column, so the
      // scan stops on one; blanks before it must go out, as they move the position along.
      int last = screen_width - 1;
      while (last > 0 && b[last] == 0) --last;
      for (int x = 0; x <= last;) {
        int end = x;
        while (end <= last && b[end] == b[x]) ++end;
        // Widening happens here alone: three equal columns at scale 2 are one run of six.
        append_run(out, b[x], (end - x) * scale);
        x = end;
      }
    }
    out.push_back('-');
  }
  append(out, string_end);
}

void append_kitty(const uint8_t* pixels, const uint32_t* colours, int columns, int rows,
                  std::vector<char>& out) {
  // Both buffers are static and reused by the next call, so calls must not overlap.
  static uint8_t rgb[visible_bytes * 3];
  for (size_t i = 0; i < visible_bytes; ++i) {
    uint32_t c = colours[pixels[i]];
    rgb[3 * i] = uint8_t(c >> 16);
    rgb[3 * i + 1] = uint8_t(c >> 8);
    rgb[3 * i + 2] = uint8_t(c);
  }
  static std::vector<uint8_t> packed;
  size_t packed_size = zlib_pack(rgb, sizeof rgb, packed);
  std::vector<char> text;
  // Four digits for each started group of three: 10 packed bytes need 16.
  text.reserve((packed_size + 2) / 3 * 4);
  append_base64(packed.data(), packed_size, text);
  // The first chunk carries the keys: 24-bit RGB, its size, zlib, the image and its placement,
  // no answer, the cursor left where it is, the cells it covers.
  for (size_t at = 0; at < text.size(); at += kitty_chunk) {
    append(out, "\033_G");
    if (at == 0) {
      append(out, "a=T,f=24,s=320,v=200,o=z,q=2,C=1,p=1,i=");
      append(out, kitty_image_id);
      append(out, ",c=");
      append_number(out, columns);
      append(out, ",r=");
      append_number(out, rows);
      out.push_back(',');
    }
    // m=1 promises another chunk. Text of exactly 4096 digits is one chunk with m=0, and as 4096
    // is a multiple of four no base64 group is split.
    append(out, at + kitty_chunk < text.size() ? "m=1;" : "m=0;");
    size_t n = std::min(kitty_chunk, text.size() - at);
    out.insert(out.end(), text.begin() + long(at), text.begin() + long(at + n));
    append(out, string_end);
  }
}

void append_kitty_delete(std::vector<char>& out) {
  append(out, "\033_Ga=d,d=I,q=2,i=");
  append(out, kitty_image_id);
  append(out, string_end);
}

}  // namespace host
